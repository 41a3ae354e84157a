#pragma once
// A parachute opened in two steps — half, then fully — within limits of atmosphere, height and
// speed; it opens fully by itself near the ground and is cut away once its vessel has stood still.
// Its state is the animation's target time (Packed 0, SemiDeployed 1, Deployed 2, Relased 3), which
// the animation saves; its drag face grows with the animation time.
#include "engine/curve.hpp"
#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "orbit/double3.hpp"

namespace apsis::engine {
class Node;
}

namespace apsis {

class MoveModule;
class Vessel;

class ParachuteModule : public Module {
 public:
  enum class State { Packed = 0, SemiDeployed = 1, Deployed = 2, Relased = 3 };
  // Below this height above the terrain a half-open parachute opens fully by itself.
  static constexpr double kAutoDeployHeight = 110;
  static constexpr double kFullDeployHeight = 500;
  static constexpr float kMinDeployVelocity = 3;
  static constexpr double kStandStillSeconds = 0.5;

  float maxDeployVelocity = 0;
  double minDeployHeight = 0;
  float drag = 0;
  engine::Curve dragCurve;
  Double3 lastPos;
  float lastMovingTime = 0;
  engine::Handle<MoveModule> moveModule;
  engine::Handle<engine::Node> parachute;

  void OnPartUsed() override;
  void DeployParachute(float targetTime, bool alignWithVelocity);
  void RelaseParachute();
  void CalculateParachuteRotation();
  // Listener of the animation's time.
  void UpdateDeploymentPercent(float);
  void LateUpdate() override;

  State state() const;

  // The heights and speed the limits read: those of the parachute's own vessel, its speed in the
  // world (not in the scene's moving frame). False when the part has no vessel.
  struct Reading {
    double height = 0;         // above the body's radius
    double terrainHeight = 0;  // above the terrain below
    double speed = 0;
  };
  bool Read(Reading& out) const;

 private:
  Double3 GlobalPosition() const;
  Vessel* OwnVessel() const;
};

}  // namespace apsis
