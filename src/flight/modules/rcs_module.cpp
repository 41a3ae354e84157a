/*
 * Fires one thruster for a physics step if its push helps the requested turn or translation.
 * UseRcs finds the thrust direction and the lever arm, asks TorqueThrust and DirectionThrust, and
 * on a yes adds fuel use, force and puff. Thrust directions are in world axes but the lever arm is
 * in the body's frame, so TorqueThrust subtracts the body's rotation before comparing angles.
 */
#include "flight/modules/rcs_module.hpp"

#include <cmath>

#include "core/input_controller.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
constexpr float kRadToDeg = 57.29578f;
float AngleOf(Vector2 v) { return std::atan2(v.y, v.x) * kRadToDeg; }
}  // namespace

std::vector<std::string> RcsModule::DescriptionVariables() const {
  if (!showParametersDescription) return {};
  std::vector<std::string> lines{"Thrust: " + EncodeFloat(thrust) + "kN"};
  const double isp = thrust / resourceConsuption / 9.8;
  // With a consumption of 0 the division gives infinity or NaN, and the line is left out.
  if (std::isfinite(isp)) lines.push_back("Isp: " + std::to_string(static_cast<long long>(isp)) + "s");
  return lines;
}

void RcsModule::OnPartUsed() {
  Vessel* vessel = part ? part->vessel.get() : nullptr;
  if (!vessel || !vessel->partsManager) return;
  vessel->partsManager->ToggleRCS(*vessel, vessel->IsMainVessel());
}

float RcsModule::DeltaAngle(float a, float b) {
  // fmod keeps the sign, so one correction by 360 is enough: from 350 to 10 gives -340, then 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

Vector2 RcsModule::Direction() const {
  const MoveModule* move = effect.get();
  const engine::Node* puff =
      move && !move->animationElements.empty() ? move->animationElements.front().transform.get() : nullptr;
  // Without a puff object the thruster's own node gives the direction.
  if (!puff) puff = node();
  const engine::Vec3 left = puff->TransformDirection({-1, 0, 0});
  const float length = std::sqrt(left.x * left.x + left.y * left.y);
  // Normalised because UseRcs multiplies it by thrust.
  return length > 0 ? Vector2{left.x / length, left.y / length} : Vector2{-1, 0};
}

bool RcsModule::TorqueThrust(Vector2 n, Vector2 q, const engine::Rigidbody& rb2d, float horizontalAxis) const {
  const float steering = Ref::inputController ? Ref::inputController->horizontalAxis : 0.0f;
  // Without steering, small spins are ignored, so the thrusters do not keep firing around zero.
  if (steering == 0 && std::fabs(rb2d.GetAngularVelocity()) < kMinSpin) return false;
  const float alpha = AngleOf(n) - rb2d.GetRotation();
  const float beta = AngleOf(q);
  // With the centre of mass at 0 degrees from the thruster, axis 1 wants a push near 90 degrees,
  // which turns the body clockwise; axis -1 wants the opposite. Other axis values fire nothing for
  // rotation.
  if (horizontalAxis == 1) return std::fabs(DeltaAngle(alpha, beta + 90)) < torqueAngle;
  if (horizontalAxis == -1) return std::fabs(DeltaAngle(alpha, beta - 90)) < torqueAngle;
  return false;
}

bool RcsModule::DirectionThrust(Vector2 n, float rcsInputDirection) const {
  return std::fabs(DeltaAngle(AngleOf(n), rcsInputDirection)) < directionAngle;
}

void RcsModule::UseRcs(engine::Rigidbody& rb2d, Vessel&, float horizontalAxis, float rcsInputDirection,
                       bool directionInput, double& fuelUsed) {
  MoveModule* puff = effect.get();
  // The puff is switched off first, so a thruster that fails the test below stops showing it.
  if (puff && puff->targetTime.floatValue() != 0) puff->SetTargetTime(0);
  if (!part) return;
  const Vector2 n = Direction();
  const Vector3 com = part->centerOfMass * part->orientation;
  const Vector2 p = part->LocalPosition() + Vector2{com.x, com.y};
  const engine::Vec2 bodyCentre = rb2d.GetCenterOfMass();
  const Vector2 q{bodyCentre.x - p.x, bodyCentre.y - p.y};
  // Either reason is enough, and a thruster that serves both still burns and pushes once.
  if (!TorqueThrust(n, q, rb2d, horizontalAxis) && !(directionInput && DirectionThrust(n, rcsInputDirection))) return;
  // A rate per second times the step: 0.5 at 0.02 s adds 0.01 to the total the caller passes in.
  fuelUsed += resourceConsuption * engine().fixedDeltaTime();
  rb2d.AddForceAtPosition({n.x * thrust, n.y * thrust}, rb2d.GetRelativePoint({p.x, p.y}));
  if (puff) puff->SetTargetTime(kPuffOn);
}

void RcsModule::StopEffect() {
  if (MoveModule* puff = effect.get()) puff->SetTargetTime(0);
}

}  // namespace apsis
