#include "engine/net/https_get.hpp"

#include <curl/curl.h>

#include <mutex>

namespace apsis::engine {

namespace {

struct Download {
  std::string body;
  size_t maxBytes;
  bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* d = static_cast<Download*>(user);
  const size_t n = size * count;
  if (d->body.size() + n > d->maxBytes) {
    d->tooLarge = true;
    return 0;  // aborts the transfer
  }
  d->body.append(data, n);
  return n;
}

}  // namespace

HttpsResult HttpsGet(const std::string& url, const HttpsOptions& options) {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpsResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "cannot start a download";
    return result;
  }
  Download download{{}, options.maxBytes};
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) {
    result.ok = true;
    result.body = std::move(download.body);
  } else if (download.tooLarge) {
    result.error = "the document is larger than " + std::to_string(options.maxBytes) + " bytes";
  } else {
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace apsis::engine
