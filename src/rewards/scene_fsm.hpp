#pragma once
// Cheat modes last one flight: every scene but the flight scene switches all four off as it starts,
// so a mode switched on before a launch (or in the main menu before resuming) holds for that flight.
namespace apsis::rewards {

class SceneFSM {
 public:
  // Run at every scene's start, after the scene's references are published.
  static void HandleSceneLoaded();
};

}  // namespace apsis::rewards
