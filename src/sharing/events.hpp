#pragma once
// Typed events of the sharing framework. A listener receives events of exactly the class it was
// registered for (one for Event itself hears none of the derived ones); delivery follows the order
// of registration and stops at the first listener that answers false.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace apsis::sharing {

class Event {
 public:
  virtual ~Event() = default;
  int32_t Iterations = 0;
  std::any myEventContext;
};

class CancellableEvent : public Event {
 public:
  bool Cancel = false;
  void SetCancelled(bool state) { Cancel = state; }
};

class EventManager;

// One registration: the exact event class it hears and what it runs.
class EventListenerCollectable {
 public:
  virtual ~EventListenerCollectable() = default;
  std::type_index targetType = typeid(void);
  std::function<bool(Event&)> invoked;
  EventManager* holder = nullptr;
};

template <typename T>
class EventListener : public EventListenerCollectable {
  static_assert(std::is_base_of_v<Event, T>, "This class isn't a subclass of Event");

 public:
  using Function = std::function<bool(T&)>;
  using Action = std::function<void(T&)>;
  struct NullEventSelector {};

  explicit EventListener(Function function) : onInvoke(std::move(function)) { Bind(); }
  EventListener(Action action, NullEventSelector)
      : onInvoke([a = std::move(action)](T& e) { a(e); return true; }) { Bind(); }

  Function onInvoke;

 protected:
  virtual bool Call(T& e) { return onInvoke(e); }

 private:
  void Bind() {
    targetType = typeid(T);
    invoked = [this](Event& e) { return Call(static_cast<T&>(e)); };
  }
};

// Removes itself from its manager on its first invocation, then runs.
template <typename T>
class SingleOccasionListener : public EventListener<T> {
 public:
  using EventListener<T>::EventListener;

 protected:
  bool Call(T& e) override;
};

class EventManager {
 public:
  // The manager keeps the listener alive while it is registered.
  void RegisterListener(std::shared_ptr<EventListenerCollectable> listener);
  void RemoveListener(const EventListenerCollectable* listener);
  size_t ListenerCount() const;

  template <typename T>
  T& Invoke(T& event) {
    static_assert(std::is_base_of_v<Event, T>, "This class isn't a subclass of Event");
    const bool stopped = Deliver(typeid(event), event);
    if constexpr (std::is_base_of_v<CancellableEvent, T>) event.SetCancelled(stopped);
    return event;
  }

  // Shorthands that build and register a listener, returning it for later removal.
  template <typename T>
  std::shared_ptr<EventListener<T>> Listen(std::function<bool(T&)> fn) {
    auto l = std::make_shared<EventListener<T>>(std::move(fn));
    RegisterListener(l);
    return l;
  }
  template <typename T>
  std::shared_ptr<EventListener<T>> On(std::function<void(T&)> action) {
    auto l = std::make_shared<EventListener<T>>(std::move(action), typename EventListener<T>::NullEventSelector{});
    RegisterListener(l);
    return l;
  }

 private:
  // True when a listener stopped the delivery.
  bool Deliver(std::type_index type, Event& event);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EventListenerCollectable>> eventListeners_;
};

template <typename T>
bool SingleOccasionListener<T>::Call(T& e) {
  // The delivery's snapshot keeps this listener alive for the rest of the call.
  if (this->holder) this->holder->RemoveListener(this);
  return this->onInvoke(e);
}

}  // namespace apsis::sharing
