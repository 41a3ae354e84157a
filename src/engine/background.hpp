#pragma once
// Work on threads of its own. The program waits for them at exit, after asking the cancellable ones
// to stop, so no job outlives the libraries it uses (libcurl, OpenSSL, the log).
#include <atomic>
#include <functional>
#include <memory>

namespace apsis::engine {

// cancel, when given, is set at exit before the job is waited for.
void RunInBackground(std::function<void()> job, std::shared_ptr<std::atomic<bool>> cancel = nullptr);

}  // namespace apsis::engine
