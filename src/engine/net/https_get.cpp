/*
 * Runs one blocking libcurl transfer per call and turns its outcome into an HttpsResult. During
 * curl_easy_perform, Collect gathers the body under a size cap and Progress polls the shared
 * cancel flag; either can abort the transfer. The background variant wraps the same blocking call
 * in a job and shares its cancel flag with the job runner.
 */
#include "engine/net/https_get.hpp"

#include <curl/curl.h>

#include <mutex>

#include "engine/background.hpp"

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
  // Checked before appending, so body never exceeds maxBytes: with a limit of 10 and 8 bytes held,
  // a chunk of 2 fits and one of 3 aborts.
  if (d->body.size() + n > d->maxBytes) {
    d->tooLarge = true;
    return 0;  // aborts the transfer
  }
  d->body.append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel && cancel->load() ? 1 : 0;  // non-zero aborts the transfer
}

}  // namespace

void InitNetworkLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void HttpsGetInBackground(std::string url, HttpsOptions options, std::function<void(HttpsResult)> done) {
  if (!options.cancel) options.cancel = std::make_shared<std::atomic<bool>>(false);
  // Copied before options moves into the job, so that the job runner and the transfer hold the
  // same flag.
  auto cancel = options.cancel;
  RunInBackground([url = std::move(url), options = std::move(options), done = std::move(done)] {
    HttpsResult result = HttpsGet(url, options);
    if (done) done(std::move(result));
  }, std::move(cancel));
}

HttpsResult HttpsGet(const std::string& url, const HttpsOptions& options) {
  InitNetworkLibraries();

  HttpsResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "cannot start a download";
    return result;
  }
  Download download{{}, options.maxBytes};
  // libcurl writes to errorText and download through raw pointers, so both must outlive
  // curl_easy_perform.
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
  if (options.cancel) {
    // libcurl calls the progress function only when NOPROGRESS is turned off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, options.cancel.get());
  }

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) {
    result.ok = true;
    result.body = std::move(download.body);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "cancelled";
  } else if (download.tooLarge) {
    // An abort from Collect surfaces as a write error, not as CURLE_ABORTED_BY_CALLBACK, so
    // tooLarge tells it apart from other failures.
    result.error = "the document is larger than " + std::to_string(options.maxBytes) + " bytes";
  } else {
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace apsis::engine
