/*
 * Decides when a parachute may open, be cut or open by itself, and turns it against the motion.
 * The state is not stored here but read from the target time of moveModule, so changing the target
 * changes the state at once while the canopy is still unfolding. OnPartUsed handles the player's
 * taps and LateUpdate the automatic changes; both take heights and speed from Read and act through
 * DeployParachute and RelaseParachute.
 */
#include "flight/modules/parachute_module.hpp"

#include <cmath>
#include "engine/log.hpp"

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/node.hpp"
#include "flight/controller.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/part.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
void Show(const std::string& text) { MenuManager::ShowMsg(text, MenuManager::kDefaultMessageTime, true); }
std::string Num(double v) { return fmt::format("{}", v); }
// A float overload of its own: widened to double, 0.1f would print as 0.10000000149011612.
std::string Num(float v) { return fmt::format("{}", v); }
}  // namespace

// Rounds the target to the nearest state and clamps it to the enum, so 1.4 is SemiDeployed and 7
// is Relased; without a moveModule the result is Packed.
ParachuteModule::State ParachuteModule::state() const {
  const float t = moveModule ? moveModule->targetTime.floatValue() : 0.0f;
  return static_cast<State>(std::clamp(static_cast<int>(std::lround(t)), 0, 3));
}

Vessel* ParachuteModule::OwnVessel() const { return part ? part->vessel.get() : nullptr; }

bool ParachuteModule::Read(Reading& out) const {
  Vessel* vessel = OwnVessel();
  if (!vessel) return false;
  const Double3 pos = vessel->GetGlobalPosition();
  const Double3 velocity = vessel->GetGlobalVelocity();
  out.speed = std::hypot(velocity.x, velocity.y);
  const Planet* planet = vessel->GetVesselPlanet();
  if (!planet) {
    // Without a planet there is no radius or terrain to subtract, so both heights are the distance
    // from the origin.
    out.height = out.terrainHeight = pos.magnitude2d();
    return true;
  }
  out.height = pos.magnitude2d() - planet->Radius();
  const double angle = std::atan2(pos.y, pos.x) * 57.29578;
  out.terrainHeight = out.height - PlanetData::TerrainModule::GetTerrainSampleAtAngle(angle, *planet);
  return true;
}

void ParachuteModule::OnPartUsed() {
  if (!moveModule) return;
  const State s = state();
  if (Ref::timeWarping) {
    if (s == State::Packed) Show("时空扭曲时无法展开降落伞");
    return;
  }
  Reading r;
  // Only the two opening steps have limits to check, so a deployed parachute can be cut without a
  // reading.
  if ((s == State::Packed || s == State::SemiDeployed) && !Read(r)) return;
  switch (s) {
    case State::Packed: {
      const Vessel* vessel = OwnVessel();
      const Planet* planet = vessel ? vessel->GetVesselPlanet() : nullptr;
      // The first limit that fails picks the message. Opening needs a height of at most 0.8 of the
      // atmosphere's, so 24000 for one of 30000; minDeployHeight acts as the greatest allowed
      // height above the terrain.
      if (!planet || !planet->data.hasAtmosphere ||
          r.height > planet->data.ATMOSPHERE_DATA.PHYSICS.height * 0.8)
        Show("无法在真空中展开降落伞");
      else if (r.terrainHeight > minDeployHeight)
        Show("无法在 " + Num(minDeployHeight) + "m以上部署降落伞");
      else if (r.speed > maxDeployVelocity)
        Show("速度超过 " + Num(maxDeployVelocity) + " " + "米每秒时无法展开降落伞");
      else if (r.speed < kMinDeployVelocity)
        Show("速度低于 3 米/秒时无法展开降落伞");
      else {
        Show("降落伞半展开");
        DeployParachute(1, true);
      }
      break;
    }
    case State::SemiDeployed:
      if (r.terrainHeight > kFullDeployHeight)
        Show("无法在 500 米以上完全展开降落伞");
      else if (r.speed > maxDeployVelocity / 5)
        Show("当移动速度超过 " + Num(maxDeployVelocity / 5) + " " + "米每秒时，无法完全展开降落伞");
      else {
        Show("降落伞完全展开");
        DeployParachute(2, false);
      }
      break;
    case State::Deployed:
      // The target is already 2 while the canopy unfolds; waiting for time to reach 2 keeps a
      // quick second tap from cutting it halfway.
      if (moveModule->time.floatValue() >= 2) {
        Show("降落伞切割");
        RelaseParachute();
      }
      break;
    case State::Relased: break;
  }
}

Double3 ParachuteModule::GlobalPosition() const {
  const engine::Vec3 p = node()->worldPosition();
  return Ref::positionOffset + Double3(p.x, p.y, 0);
}

void ParachuteModule::DeployParachute(float targetTime, bool alignWithVelocity) {
  if (!moveModule) return;
  moveModule->SetTargetTime(targetTime);
  if (!alignWithVelocity) return;
  Vessel* vessel = OwnVessel();
  const Double3 velocity = vessel ? vessel->GetGlobalVelocity() : Double3{};
  // Puts the trailing point one second of motion behind, so the canopy points against the velocity
  // from the first frame: falling straight down places it above and gives an angle of 0 before
  // sway.
  lastPos = GlobalPosition() - velocity;
  CalculateParachuteRotation();
}

void ParachuteModule::RelaseParachute() {
  if (!moveModule) return;
  // Time jumps to 3 instead of running there, and the target must follow, or the animation would
  // run back and state() would still say Deployed.
  moveModule->SetTime(3);
  moveModule->SetTargetTime(3);
}

void ParachuteModule::CalculateParachuteRotation() {
  const Double3 p = GlobalPosition();
  const double ex = lastPos.x - p.x, ey = lastPos.y - p.y;
  const double sway = 3 * std::sin(Controller::GlobalTime());
  if (parachute) parachute->SetWorldRotation(static_cast<float>(std::atan2(ey, ex) * 57.29578 - 90 + sway));
  const double lengthSqr = ex * ex + ey * ey;
  // lastPos trails like the end of a rope of length 10: it stays put until the parachute is
  // farther away than that, then is pulled along. An offset of (30, 40), length 50, becomes (6,
  // 8).
  if (lengthSqr > 100) {
    const double length = std::sqrt(lengthSqr);
    lastPos = Double3(p.x + 10 * ex / length, p.y + 10 * ey / length, lastPos.z);
  }
}

void ParachuteModule::UpdateDeploymentPercent(float) {
  if (!part) return;
  part->UpdateDragSurfaces();
  const float time = moveModule ? moveModule->time.floatValue() : 0.0f;
  const float size = drag * dragCurve.Evaluate(time);
  if (std::isfinite(size)) part->activeDragSurfaces.push_back({true, std::nanf(""), size});
}

void ParachuteModule::LateUpdate() {
  const State s = state();
  if (s != State::SemiDeployed && s != State::Deployed) return;
  Reading r;
  if (!Read(r)) return;
  // This path skips the speed limit that a tap has to meet.
  if (s == State::SemiDeployed && r.terrainHeight < kAutoDeployHeight) DeployParachute(2, false);
  CalculateParachuteRotation();
  const auto now = static_cast<float>(Controller::GlobalTime());
  // Compares squares: a speed above 0.05 counts as moving and restarts the wait of
  // kStandStillSeconds.
  if (r.speed * r.speed > 0.0025)
    lastMovingTime = now;
  else if (now - lastMovingTime > kStandStillSeconds)
    RelaseParachute();
}

}  // namespace apsis
