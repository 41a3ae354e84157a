#pragma once
// One HTTPS GET with libcurl. Only https addresses are fetched, and the server's certificate chain
// must validate against the system's trusted roots (or the CA file given) and match the host name;
// there is no way to switch that off. Blocks the calling thread: call it from a worker.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace apsis::engine {

struct HttpsResult {
  bool ok = false;
  std::string body;   // the document when ok
  std::string error;  // what went wrong otherwise
};

struct HttpsOptions {
  // A PEM file of trusted roots used instead of the system's (a test's own CA); empty: the system's.
  std::string caFile;
  long timeoutMs = 15000;
  // Larger documents fail rather than fill memory.
  size_t maxBytes = size_t(4) << 20;
  // Set to abandon the download; it then fails soon with "cancelled".
  std::shared_ptr<std::atomic<bool>> cancel;
};

HttpsResult HttpsGet(const std::string& url, const HttpsOptions& options = {});

// HttpsGet as a background job (engine/background.hpp); done receives the result on its thread. At
// the end of the program a download still running is cancelled and waited for.
void HttpsGetInBackground(std::string url, HttpsOptions options, std::function<void(HttpsResult)> done);

// libcurl's global set-up, once; HttpsGet does it on first use.
void InitNetworkLibraries();

}  // namespace apsis::engine
