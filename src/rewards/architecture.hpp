#pragma once
// The reward layer's small application architecture: models and systems registered once per
// process and initialised in registration order, commands executed against the architecture, one
// typed event channel and observable values.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace apsis::rewards {

class Architecture;

class Model {
 public:
  virtual ~Model() = default;
  virtual void OnInit() = 0;
};

class System {
 public:
  virtual ~System() = default;
  virtual void OnInit(Architecture& architecture) = 0;
};

class Command {
 public:
  virtual ~Command() = default;
  virtual void Execute(Architecture& architecture) = 0;
};

// One channel for the whole process: listeners by event type, called in registration order.
class EventChannel {
 public:
  using Id = int;
  template <typename E>
  static Id Register(std::function<void(const E&)> listener) {
    const Id id = ++lastId_;
    listeners_[typeid(E)].push_back({id, [listener](const void* e) { listener(*static_cast<const E*>(e)); }});
    return id;
  }
  static void Unregister(Id id);
  template <typename E>
  static void Send(const E& event = {}) {
    auto it = listeners_.find(typeid(E));
    if (it == listeners_.end()) return;
    // A copy: a listener may register or unregister others while it runs.
    const auto listeners = it->second;
    for (const auto& [id, call] : listeners) call(&event);
  }

 private:
  struct Listener {
    Id id;
    std::function<void(const void*)> call;
  };
  static inline Id lastId_ = 0;
  static inline std::map<std::type_index, std::vector<Listener>> listeners_;
};

// A value whose observers are told after every change to a different value.
template <typename T>
class Observable {
 public:
  using Id = int;
  explicit Observable(T value = {}) : value_(value) {}
  const T& Value() const { return value_; }
  void Set(const T& value) {
    if (value == value_) return;
    value_ = value;
    const auto observers = observers_;
    for (const auto& [id, call] : observers) call(value_);
  }
  Id Observe(std::function<void(const T&)> observer) {
    observers_.emplace(++lastId_, std::move(observer));
    return lastId_;
  }
  void Unobserve(Id id) { observers_.erase(id); }

 private:
  T value_;
  Id lastId_ = 0;
  std::map<Id, std::function<void(const T&)>> observers_;
};

class Architecture {
 public:
  virtual ~Architecture() = default;

  template <typename T>
  T& GetModel() {
    return *static_cast<T*>(models_.at(typeid(T)).get());
  }
  template <typename T>
  T& GetSystem() {
    return *static_cast<T*>(systems_.at(typeid(T)).get());
  }
  void SendCommand(Command& command) { command.Execute(*this); }
  template <typename C>
  void SendCommand(C&& command) {
    command.Execute(*this);
  }

 protected:
  template <typename T>
  void RegisterModel() {
    modelOrder_.push_back(typeid(T));
    models_[typeid(T)] = std::make_unique<T>();
  }
  template <typename T>
  void RegisterSystem() {
    systemOrder_.push_back(typeid(T));
    systems_[typeid(T)] = std::make_unique<T>();
  }
  // Every model once, then every system once.
  void InitAll();

 private:
  std::vector<std::type_index> modelOrder_, systemOrder_;
  std::map<std::type_index, std::unique_ptr<Model>> models_;
  std::map<std::type_index, std::unique_ptr<System>> systems_;
};

}  // namespace apsis::rewards
