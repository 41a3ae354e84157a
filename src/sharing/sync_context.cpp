#include "sharing/sync_context.hpp"

#include <memory>

#include "engine/background.hpp"
#include "engine/engine.hpp"

namespace apsis::sharing {

namespace {

// The engine a captured queue posts to, cleared under its lock before the engine goes, so a worker
// that still holds the queue never posts into a destroyed engine.
struct MainThreadLink {
  std::mutex mutex;
  engine::Engine* engine;
};
std::shared_ptr<MainThreadLink> g_link;

}  // namespace

void SyncContext::CaptureMainThread() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (!engine) return;
  auto link = std::make_shared<MainThreadLink>();
  link->engine = engine;
  SetContext([link](std::function<void()> fn) {
    std::lock_guard lock(link->mutex);
    if (link->engine) link->engine->PostToMainThread(std::move(fn));
  });
  std::lock_guard lock(mutex_);
  g_link = link;
}

void SyncContext::ReleaseMainThread() {
  std::shared_ptr<MainThreadLink> link;
  {
    std::lock_guard lock(mutex_);
    link.swap(g_link);
    context_ = nullptr;
  }
  if (!link) return;
  std::lock_guard lock(link->mutex);
  link->engine = nullptr;
}

void SyncContext::SetContext(Queue queue) {
  std::lock_guard lock(mutex_);
  context_ = std::move(queue);
}

bool SyncContext::HasContext() {
  std::lock_guard lock(mutex_);
  return bool(context_);
}

SyncContext::Queue SyncContext::getContext() {
  std::lock_guard lock(mutex_);
  if (context_) return context_;
  return [](std::function<void()> fn) { Sepperate(std::move(fn)); };
}

void SyncContext::Sepperate(std::function<void()> action) { engine::RunInBackground(std::move(action)); }

}  // namespace apsis::sharing
