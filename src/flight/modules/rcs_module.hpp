#pragma once
// One reaction-control thruster. While its vessel's RCS is on it fires when its direction helps the
// requested rotation (within torqueAngle of a right angle to its lever arm) or translation (within
// directionAngle of the requested direction), adds its fuel to the step's RCS use and shows its puff.
// The thrust direction is the left axis of the object its puff animation moves first.
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "flight/vessel_modules.hpp"
#include "orbit/double3.hpp"

namespace apsis {

class MoveModule;

class RcsModule : public Module, public RcsKind {
 public:
  // Below this spin (degrees per second) an unsteered vessel fires no thruster to turn.
  static constexpr float kMinSpin = 2;
  static constexpr float kPuffOn = 0.9f;

  engine::Handle<MoveModule> effect;
  float torqueAngle = 0;
  float directionAngle = 0;
  float thrust = 0;
  float resourceConsuption = 0;
  bool showParametersDescription = true;

  bool IsSorted() const override { return true; }
  std::vector<std::string> DescriptionVariables() const override;
  void OnPartUsed() override;

  void UseRcs(engine::Rigidbody& rb2d, Vessel& vessel, float horizontalAxis, float rcsInputDirection,
              bool directionInput, double& fuelUsed) override;
  // n: thrust direction (world); q: from the thruster to the body's centre of mass (body frame).
  bool TorqueThrust(Vector2 n, Vector2 q, const engine::Rigidbody& rb2d, float horizontalAxis) const;
  bool DirectionThrust(Vector2 n, float rcsInputDirection) const;
  void StopEffect() override;

  // The thrust direction in the world.
  Vector2 Direction() const;
  // Shortest signed difference from a to b, degrees, in [-180, 180].
  static float DeltaAngle(float a, float b);
};

}  // namespace apsis
