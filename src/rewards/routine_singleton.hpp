#pragma once
// One persistent helper for timed work of the reward layer: a routine runs in steps on the game
// clock (so it waits while the game is paused) and is known by a key until it is stopped.
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis::rewards {

// One step of a routine; returns the game seconds to wait before the next step (0: the next frame),
// or nothing when the routine is done.
using Routine = std::function<std::optional<double>()>;

class RoutineSingleton : public engine::Behaviour {
 public:
  // The live helper: one already in the scene, else a new one named "RoutineSingleton". It
  // survives scene switches; a second one destroys itself.
  static RoutineSingleton& Instance();

  // Runs action now.
  void Run(const std::function<void()>& action);
  // Starts routine under key (its first step runs now); false when the key is taken. A finished
  // routine keeps its key until it is stopped.
  bool RunSync(std::string_view key, Routine routine);
  // Stops the routine and forgets its key; a key that is not there is logged.
  void StopSync(std::string_view key);
  // The same, quietly, when the key is not there.
  void TryStopSync(std::string_view key);
  void StopAllSyncs();
  bool IsRunning(std::string_view key) const { return syncs_.find(key) != syncs_.end(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Step(const std::string& key, uint64_t run, const Routine& routine);
  static inline engine::Handle<RoutineSingleton> mInstance;
  // Key to the number of its run: a routine stopped and started again under its key inside one of
  // its own steps leaves the old one unscheduled.
  std::map<std::string, uint64_t, std::less<>> syncs_;
  uint64_t runs_ = 0;
};

}  // namespace apsis::rewards
