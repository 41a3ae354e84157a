// Switching the controlled vessel: every vessel is unloaded, the scene moves to the new main
// vessel's body and place, and the new main vessel comes back in real time (or on rails while time
// warp goes on far from the ground).
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/log.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

void Controller::SwitchVessel() {
  if (!map.selectedVessel) return;
  SwitchVessel(map.selectedVessel());
  if (map.clearTargetIfMain) map.clearTargetIfMain();
}

void Controller::SwitchVessel(Vessel* newVessel) {
  if (!newVessel || newVessel == Ref::mainVessel.get()) return;
  viewPositons = {};
  Ref::mainVessel = engine::Handle<Vessel>(newVessel);
  const Double3 position = newVessel->GetGlobalPosition();
  Planet* body = newVessel->GetVesselPlanet();
  if (display.repositionFuelIcons) display.repositionFuelIcons();
  if (map.follow) map.follow(body, position);
  newVessel->SetThrottle(newVessel->throttle);
  const double reach = body ? body->Radius() + body->TimewarpHeight() : 0;
  const bool near = body && position.magnitude2d() < reach;
  for (Vessel* vessel : std::vector<Vessel*>(vessels)) vessel->SetVesselState(Vessel::ToState::ToUnloaded);
  SwitchLocation(body, position, false, 0);
  if (near && Ref::timeWarping) {
    timewarpPhase = 1;
    DecelerateTime();
    const std::string km = fmt::format("{}", body->TimewarpHeight() / 1000);
    MenuManager::ShowMsg("不能在低于: " + km + " " + "公里时进行时间加速", 3.5f, true);
  } else {
    if (near || !Ref::timeWarping) {
      const Double3 v = newVessel->GetGlobalVelocity();
      Ref::velocityOffset = GetEnableVelocityOffset() ? Double3(Round50(v.x), Round50(v.y), 0) : Double3{};
    }
    newVessel->SetVesselState(Ref::timeWarping && !near ? Vessel::ToState::ToTimewarping : Vessel::ToState::ToRealTime);
  }
  newVessel->SetThrottle(VesselThrottle::Make(false, newVessel->throttle->throttleRaw));
  if (map.clearSelection) map.clearSelection();
  AddTerrainDistance(100000);
}

}  // namespace apsis
