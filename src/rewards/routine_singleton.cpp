/*
 * Runs keyed routines by letting each step schedule the next through Invoke, with the key as the
 * timer's name so that stopping can cancel it. syncs_ maps a key to its run number, and Step
 * compares that number after the routine returns to see whether its run is still current. Instance
 * and Awake together keep one live helper in mInstance.
 */
#include "rewards/routine_singleton.hpp"

#include "engine/log.hpp"

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace apsis::rewards {

namespace {
constexpr const char* kName = "RoutineSingleton";
}

RoutineSingleton& RoutineSingleton::Instance() {
  if (mInstance && !mInstance->destroyPending()) return *mInstance;
  // Any helper already in the scene, made by a layout.
  for (const auto& root : engine::Engine::Current().roots())
    if (auto* found = root->GetComponentInChildren<RoutineSingleton>(); found && !found->destroyPending()) {
      mInstance = found;
      root->SetSurvivesSceneSwitch(true);
      return *found;
    }
  engine::Node* node = engine::Node::Create(kName);
  node->SetSurvivesSceneSwitch(true);
  // mInstance is not set here; the new component's Awake does that.
  return *node->AddComponent<RoutineSingleton>();
}

void RoutineSingleton::Awake() {
  if (mInstance && mInstance.get() != this && !mInstance->destroyPending()) {
    engine::Destroy(node());
    return;
  }
  mInstance = this;
  node()->root()->SetSurvivesSceneSwitch(true);
}

void RoutineSingleton::OnDestroy() {
  // A duplicate that destroys itself also gets here and must not clear the handle to the surviving
  // helper.
  if (mInstance.get() == this) mInstance = nullptr;
}

void RoutineSingleton::Run(const std::function<void()>& action) {
  if (action) action();
}

bool RoutineSingleton::RunSync(std::string_view key, Routine routine) {
  if (IsRunning(key)) return false;
  const std::string k(key);
  // The key is registered before the first step, so that step can already stop or restart its own
  // routine.
  syncs_.emplace(k, ++runs_);
  if (routine) Step(k, runs_, routine);
  return true;
}

void RoutineSingleton::Step(const std::string& key, uint64_t run, const Routine& routine) {
  const std::optional<double> wait = routine();
  // Done, or stopped from inside its own step: nothing more is scheduled; a done one keeps its key.
  auto it = syncs_.find(key);
  // If run 1 stops its key and starts it again during its step, the map holds 2, so run 1 ends
  // here and run 2 alone goes on.
  if (!wait || it == syncs_.end() || it->second != run) return;
  Invoke(key, *wait > 0 ? *wait : 0, [this, key, run, routine] { Step(key, run, routine); });
}

void RoutineSingleton::StopSync(std::string_view key) {
  if (!IsRunning(key)) {
    engine::LogError("RoutineSingleton: no routine named {} to stop", key);
    return;
  }
  TryStopSync(key);
}

void RoutineSingleton::TryStopSync(std::string_view key) {
  auto it = syncs_.find(key);
  if (it == syncs_.end()) return;
  // Cancel before erasing, because it->first belongs to the entry.
  CancelInvoke(it->first);
  syncs_.erase(it);
}

void RoutineSingleton::StopAllSyncs() {
  for (const auto& [key, run] : syncs_) CancelInvoke(key);
  syncs_.clear();
}

}  // namespace apsis::rewards
