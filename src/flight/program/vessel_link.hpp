#pragma once
// A flight program's link to the flight scene: the main vessel's readout, and the program's
// commands carried out through the game's own controls (the throttle, the rotation input the
// arrows give, the Space staging rule, a part's use, the time-warp steps).
#include <optional>

#include "flight/program/flight_program.hpp"
#include "orbit/double3.hpp"

namespace apsis {

class Vessel;

class VesselLink : public ProgramHost {
 public:
  // Reads the main vessel after a frame of `frameTime` game seconds.
  VesselReadout Read(double frameTime);
  // Sets this frame's rotation input towards the held heading (the input counts from the next step).
  void ApplySteering(const VesselReadout& readout);

  void SetThrottle(double raw) override;
  void SetEngines(bool on) override;
  void Steer(double angle) override { heading_ = angle; }
  void StopSteering() override { heading_.reset(); }
  void SetRcs(bool on) override;
  int Stage() override;
  bool UsePart(const std::string& name) override;
  bool Warp(int phase) override;
  bool WarpWithin(double seconds) override;

 private:
  std::optional<double> heading_;
  std::optional<Double3> lastVelocity_;
  bool leftPad_ = false;
  double angularVelocity_ = 0;  // degrees per second, counter-clockwise
};

}  // namespace apsis
