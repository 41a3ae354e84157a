#pragma once
// A flight program's link to the flight scene: the main vessel's readout, and the program's
// commands carried out through the game's own controls (the throttle, the rotation input the
// arrows give, the Space staging rule, a part's use, the time-warp steps).
#include <optional>

#include "engine/handle.hpp"
#include "flight/program/flight_program.hpp"
#include "orbit/double3.hpp"

namespace apsis {

class Planet;
class Vessel;

class VesselLink : public ProgramHost {
 public:
  // Reads the main vessel after a frame of `frameTime` game seconds.
  VesselReadout Read(double frameTime);
  // Sets this frame's rotation input towards the held heading and the RCS direction input towards
  // the held translation (the input counts from the next step).
  void ApplySteering(const VesselReadout& readout);

  void SetThrottle(double raw) override;
  void SetEngines(bool on) override;
  void Steer(double angle) override { heading_ = angle; }
  void StopSteering() override { heading_.reset(); }
  void SetRcs(bool on) override;
  int Stage() override;
  bool UsePart(const std::string& name) override;
  int UseAll(const std::string& name) override;
  bool Warp(int phase) override;
  bool WarpWithin(double seconds) override;
  bool TargetBody(const std::string& name) override;
  bool TargetVessel(int number) override;
  void ClearTarget() override;
  bool SwitchVessel(int number) override;
  void Translate(double x, double y) override;
  std::optional<BodyReading> Body(const std::string& name) override;
  std::vector<TrajectorySegment> Trajectory() override;
  std::optional<double> Terrain(const std::string& body, double angle) override;

 private:
  void ReadTarget(Vessel& v, VesselReadout& r);

  std::optional<double> heading_;
  std::optional<Double3> translation_;  // the vessel's own frame
  engine::Handle<Vessel> targetVessel_;
  Planet* targetBody_ = nullptr;
  std::optional<Double3> lastVelocity_;
  bool leftPad_ = false;
  double angularVelocity_ = 0;  // degrees per second, counter-clockwise
};

}  // namespace apsis
