#include "engine/background.hpp"

#include <exception>
#include <list>
#include <mutex>
#include <thread>

#include "engine/log.hpp"
#include "engine/net/https_get.hpp"

namespace apsis::engine {

namespace {

class Jobs {
 public:
  // The network libraries are set up first, so this is destroyed, and its jobs joined, before their
  // clean-up at exit runs.
  Jobs() { InitNetworkLibraries(); }
  ~Jobs() {
    std::list<Job> running;
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      running.swap(jobs_);
    }
    // Joined outside the lock: a job that starts another one meanwhile runs that one itself.
    for (Job& job : running)
      if (job.cancel) job.cancel->store(true);
    for (Job& job : running) job.thread.join();
  }

  void Start(std::function<void()> fn, std::shared_ptr<std::atomic<bool>> cancel) {
    std::unique_lock lock(mutex_);
    if (closing_) {
      lock.unlock();
      Run(fn);
      return;
    }
    // Finished threads are joined here, so they do not pile up over a long run.
    jobs_.remove_if([](Job& job) {
      if (!job.finished->load()) return false;
      job.thread.join();
      return true;
    });
    Job& job = jobs_.emplace_back();
    job.cancel = std::move(cancel);
    job.finished = std::make_shared<std::atomic<bool>>(false);
    job.thread = std::thread([fn = std::move(fn), finished = job.finished] {
      Run(fn);
      finished->store(true);
    });
  }

 private:
  static void Run(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogError("Background job failed: {}", e.what());
    }
  }

  struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex mutex_;
  std::list<Job> jobs_;
  bool closing_ = false;
};

}  // namespace

void RunInBackground(std::function<void()> job, std::shared_ptr<std::atomic<bool>> cancel) {
  static Jobs jobs;
  jobs.Start(std::move(job), std::move(cancel));
}

}  // namespace apsis::engine
