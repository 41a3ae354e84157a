#pragma once
// Posting work to the engine's main thread (the dispatch queue captured by the sharing tracker) or
// running it on a worker thread.
#include <functional>
#include <mutex>
#include <utility>

namespace apsis::sharing {

class SyncContext {
 public:
  using Queue = std::function<void(std::function<void()>)>;

  // Captures the current engine's main-thread queue; call on the main thread.
  static void CaptureMainThread();
  // Forgets the captured queue (its engine is going away); work posted to it later is dropped.
  static void ReleaseMainThread();
  static void SetContext(Queue queue);
  static bool HasContext();
  // The captured queue, or one that runs posted work on worker threads when none was captured.
  static Queue getContext();

  // Posts the call and returns at once.
  static void RunOnUI(std::function<void()> toDo) { getContext()(std::move(toDo)); }
  template <typename F, typename... Args>
  static void RunOnUI(F toDo, Args... args) {
    RunOnUI(std::function<void()>([toDo = std::move(toDo), ... args = std::move(args)]() mutable {
      toDo(args...);
    }));
  }
  static void Sepperate(std::function<void()> action);

 private:
  static inline std::mutex mutex_;
  static inline Queue context_;
};

}  // namespace apsis::sharing
