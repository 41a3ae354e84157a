#pragma once
// Components live on nodes. Behaviours add the per-frame phases; the engine keeps one list per phase
// holding only the behaviours that override it, so a frame never walks the tree.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/handle.hpp"

namespace apsis::engine {

class Node;
class Engine;
class Behaviour;

enum Phase : uint32_t {
  kPhaseStart = 1u << 0,
  kPhaseFixedUpdate = 1u << 1,
  kPhaseUpdate = 1u << 2,
  kPhaseLateUpdate = 1u << 3,
  kPhaseEndOfFrame = 1u << 4,
};
constexpr int kFramePhaseCount = 4;  // FixedUpdate, Update, LateUpdate, EndOfFrame

class Component : public Object {
 public:
  ~Component() override = default;

  Node* node() const { return node_; }
  Engine& engine() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an active node: the state in which OnEnable has run and phases are called.
  bool isActiveAndEnabled() const { return live_; }
  bool destroyPending() const { return destroyPending_; }

  // The type name the registry knows this component by (empty for unregistered types).
  const std::string& typeName() const;

  // Lifecycle, called by the engine. Awake runs once, when the component first sits on an active node
  // (after a template's fields are all set); OnDestroy runs only after Awake did.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Engine;
  friend class Behaviour;
  Node* node_ = nullptr;
  uint32_t phaseMask_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool deferred_ = false;  // created inside an instantiation; lifecycle waits for it to finish
  bool destroyPending_ = false;
  bool destroying_ = false;  // its OnDestroy has run or is running
};

class Behaviour : public Component {
 public:
  // Phase overrides must be public: the engine detects them at AddComponent time.
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void EndOfFrame() {}

  bool started() const { return started_; }
  // The scene's global-state object calls this (before its first frame) to start before all others.
  void SetStartsFirst(bool first);
  bool startsFirst() const { return startsFirst_; }

  // Game-clock scheduled calls owned by this behaviour; a call with the same key replaces the earlier
  // one, and all are cancelled when the behaviour is destroyed.
  void Invoke(std::string_view key, double delay, std::function<void()> fn);
  void InvokeRepeating(std::string_view key, double delay, double interval, std::function<void()> fn);
  void CancelInvoke(std::string_view key);
  void CancelInvoke();
  bool IsInvoking(std::string_view key) const;

 private:
  friend class Engine;
  int32_t phaseSlot_[kFramePhaseCount] = {-1, -1, -1, -1};
  int32_t startSlot_ = -1;
  bool started_ = false;
  bool startsFirst_ = false;
  bool invoked_ = false;
};

// Which phases T overrides, found from the types of its member pointers: a phase T does not override
// names Behaviour's own member.
template <typename T>
constexpr uint32_t PhaseMaskOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    using Fn = void (Behaviour::*)();
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Fn>) m |= kPhaseStart;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Fn>) m |= kPhaseFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), Fn>) m |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Fn>) m |= kPhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::EndOfFrame), Fn>) m |= kPhaseEndOfFrame;
    return m;
  }
}

}  // namespace apsis::engine
