// The floating origin and the moving frame: the main vessel stays within a kilometre of the scene's
// origin and within 25 m/s of the scene's frame, so single-precision physics stays precise
// anywhere in the solar system. Global position = origin + scene position; global velocity =
// frame velocity + scene velocity; every shift keeps both unchanged.
#include <cmath>

#include "core/ref.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
engine::Rigidbody* RealTimeBody(Vessel* vessel) {
  if (vessel->state != Vessel::State::RealTime || !vessel->partsManager) return nullptr;
  return vessel->partsManager->rb2d.get();
}
}  // namespace

double Controller::Round50(double u) {
  const double steps = std::floor((std::fabs(u) + 25) / 50);
  return (u < 0 ? -50 : 50) * steps;
}

void Controller::CheckPositionBounds() {
  Vessel* mainVessel = Ref::mainVessel.get();
  engine::Rigidbody* body = mainVessel ? RealTimeBody(mainVessel) : nullptr;
  if (!body) return;
  const float b = kPositionBound, jump = 2 * kPositionBound;
  if (body->GetPosition().y > b) OffsetScenePosition({0, jump});
  if (body->GetPosition().y < -b) OffsetScenePosition({0, -jump});
  if (body->GetPosition().x > b) OffsetScenePosition({jump, 0});
  if (body->GetPosition().x < -b) OffsetScenePosition({-jump, 0});
}

void Controller::OffsetScenePosition(Vector2 change) { ShiftScene(Double3(change.x, change.y, 0)); }

void Controller::ShiftScene(Double3 change) {
  UpdatePositionOffset(Ref::positionOffset + change);
  const engine::Vec2 c{static_cast<float>(change.x), static_cast<float>(change.y)};
  for (Vessel* vessel : vessels)
    if (engine::Rigidbody* body = RealTimeBody(vessel)) body->SetPosition(body->GetPosition() - c);
}

void Controller::CheckVelocityBounds() {
  Vessel* mainVessel = Ref::mainVessel.get();
  engine::Rigidbody* body = mainVessel ? RealTimeBody(mainVessel) : nullptr;
  if (!body) return;
  const engine::Vec2 v = body->GetVelocity();
  if (std::fabs(v.x) > kVelocityBound || std::fabs(v.y) > kVelocityBound)
    OffsetSceneVelocity({static_cast<float>(Round50(v.x)), static_cast<float>(Round50(v.y))});
}

void Controller::OffsetSceneVelocity(Vector2 change) {
  Ref::velocityOffset += Double3(change.x, change.y, 0);
  for (Vessel* vessel : vessels)
    if (engine::Rigidbody* body = RealTimeBody(vessel)) body->SetVelocity(body->GetVelocity() - engine::Vec2{change.x, change.y});
}

void Controller::DropMovingFrame() {
  if (Ref::velocityOffset.x == 0 && Ref::velocityOffset.y == 0) return;
  OffsetSceneVelocity({static_cast<float>(-Ref::velocityOffset.x), static_cast<float>(-Ref::velocityOffset.y)});
  // A frame that was no multiple of 50 (a save's) leaves no float remainder behind.
  Ref::velocityOffset.x = Ref::velocityOffset.y = 0;
}

bool Controller::GetEnableVelocityOffset() const {
  return !location.colliderChuncksLoaded || !location.colliderChuncksLoaded();
}

void Controller::UpdatePositionOffset(Double3 newOffset, bool force) {
  if (location.updatePositionOffset) {
    // The terrain manager skips an unchanged origin; a forced one goes through a step aside.
    if (force) location.updatePositionOffset(newOffset + Double3(1, 0, 0));
    location.updatePositionOffset(newOffset);
  } else {
    if (!force && newOffset.x == Ref::positionOffset.x && newOffset.y == Ref::positionOffset.y) return;
    Ref::positionOffset = newOffset;
    PlaceLaunchPad();
  }
  PlaceStationaryVessels();
}

void Controller::PlaceLaunchPad() {
  if (!launchPad) return;
  const Planet* start = loadedPlanet;
  const bool home = start && start->Name() == startAdress;
  launchPad->SetActive(home);
  if (!home) return;
  const Double3 at = Double3(kLaunchPadX, start->Radius() + kLaunchPadHeight, 0) - Ref::positionOffset;
  launchPad->SetWorldPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
}

void Controller::PlaceStationaryVessels() {
  // Stationary vessels hold a global place; their objects follow the origin as rails vessels do.
  for (Vessel* vessel : vessels) {
    if (vessel->state != Vessel::State::Stationary) continue;
    const Double3 scene = vessel->stationaryData.posToPlane - Ref::positionOffset;
    vessel->node()->SetWorldPosition({static_cast<float>(scene.x), static_cast<float>(scene.y), 0});
  }
}

void Controller::SwitchLocation(Planet* body, Double3 position, bool showMessage, double unloadDistance) {
  if (!body) return;
  if (location.switchLocation) {
    location.switchLocation(body, position, showMessage, unloadDistance);
    return;
  }
  // Without a terrain manager: the same steps, less the terrain.
  for (Vessel* vessel : std::vector<Vessel*>(vessels)) {
    const bool far = body != loadedPlanet ||
                     (vessel->GetGlobalPosition() - position).magnitude2d() > unloadDistance;
    if (far) vessel->SetVesselState(Vessel::ToState::ToUnloaded);
  }
  loadedPlanet = body;
  const Double3 snapped(std::round(position.x / 1000) * 1000, std::round(position.y / 1000) * 1000, 0);
  ShiftScene(snapped - Ref::positionOffset);
  // The pad shows only on the start body, and an unchanged origin would not have placed it.
  PlaceLaunchPad();
}

void Controller::AddTerrainDistance(double distance) {
  if (location.addDistanceMoved) location.addDistanceMoved(distance);
}

}  // namespace apsis
