/*
 * Keeps the registered listeners in a list guarded by a mutex and offers an event to those whose
 * targetType equals its type. Listeners run on the thread that invokes the event.
 */
#include "sharing/events.hpp"

#include <algorithm>

namespace apsis::sharing {

void EventManager::RegisterListener(std::shared_ptr<EventListenerCollectable> listener) {
  if (!listener) return;
  std::lock_guard lock(mutex_);
  listener->holder = this;
  eventListeners_.push_back(std::move(listener));
}

void EventManager::RemoveListener(const EventListenerCollectable* listener) {
  std::lock_guard lock(mutex_);
  std::erase_if(eventListeners_, [&](const auto& l) { return l.get() == listener; });
}

size_t EventManager::ListenerCount() const {
  std::lock_guard lock(mutex_);
  return eventListeners_.size();
}

bool EventManager::Deliver(std::type_index type, Event& event) {
  std::vector<std::shared_ptr<EventListenerCollectable>> snapshot;
  {
    // The lock covers only the copy. The mutex is not recursive, so a listener that registers or
    // removes one during its call would deadlock if it were still held.
    std::lock_guard lock(mutex_);
    snapshot = eventListeners_;
  }
  // The snapshot keeps a listener that removes itself alive until its call returns.
  for (auto& listener : snapshot)
    if (listener->targetType == type && !listener->invoked(event)) return true;
  return false;
}

}  // namespace apsis::sharing
