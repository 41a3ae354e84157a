#pragma once
// A design flown headless in the real flight scene: launched on the start body's pad of a fresh
// "Game" scene, then stepped one physics step a frame with its program (apsis fly, the benchmarks).
#include <filesystem>
#include <string>

#include "flight/program/flight_program.hpp"
#include "flight/program/vessel_link.hpp"

namespace apsis {
struct Blueprint;
namespace engine {
class Engine;
}
}  // namespace apsis

namespace apsis::app {

// The user folder of a headless flight: its own, removed afterwards, so the player's world is never
// read or written. Empty path when none could be made.
struct ScratchUserDir {
  std::filesystem::path path;
  ScratchUserDir();
  ~ScratchUserDir();
  ScratchUserDir(const ScratchUserDir&) = delete;
  ScratchUserDir& operator=(const ScratchUserDir&) = delete;
};

class HeadlessFlight {
 public:
  // Boots the engine and stands the design on the pad; false with the reason in error. The user
  // folder must already be one the flight may write (a scratch folder).
  bool Launch(engine::Engine& engine, const Blueprint& design);
  // One step: the program (when there is one) runs with the last readout, the steering is set,
  // one physics frame passes and the vessel is read again. The program's state after its run.
  FlightProgram::State Step(FlightProgram* program);

  VesselLink& link() { return *link_; }
  void SetLink(VesselLink& link) { link_ = &link; }
  const VesselReadout& readout() const { return readout_; }
  // Game seconds of the last frame.
  double frameTime() const { return frameTime_; }
  const std::string& error() const { return error_; }

 private:
  engine::Engine* engine_ = nullptr;
  VesselLink ownLink_;
  VesselLink* link_ = &ownLink_;
  VesselReadout readout_;
  double frameTime_ = 0;
  std::string error_;
};

}  // namespace apsis::app
