// The game clock and time warp. In normal flight the clock follows the physics steps; in time warp
// every loaded vessel is on rails and the clock runs at the phase's factor, stopping where the main
// vessel's trajectory comes down to a body's time-warp height.
#include <algorithm>
#include <cmath>

#include "core/input_controller.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "orbit/orbit.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
std::string Km(const Planet* body) { return fmt::format("{}", body ? body->TimewarpHeight() / 1000 : 0.0); }

Double3 WholeKilometres(Double3 p) { return {std::trunc(p.x / 1000) * 1000, std::trunc(p.y / 1000) * 1000, 0}; }

void HideTimewarpInstruction() {
  if (Ref::inputController && Ref::inputController->instructionsTimewarp)
    Ref::inputController->instructionsTimewarp->SetActive(false);
}

bool EngineBurning(const Vessel& vessel) {
  if (!vessel.throttle->throttleOn || vessel.throttle->throttleRaw <= 0 || !vessel.partsManager) return false;
  for (const EngineKind* engineModule : vessel.partsManager->engineModules)
    if (engineModule->EngineOn()) return true;
  return false;
}
}  // namespace

int Controller::WarpSpeed() const {
  const auto phase = static_cast<std::size_t>(std::max(0, timewarpPhase));
  return phase < warpSpeeds.size() ? warpSpeeds[phase] : 1;
}

void Controller::ShowWarpSpeed(float seconds) {
  engine::LogInfo("Time warp {}x", WarpSpeed());
  MenuManager::ShowMsg(std::to_string(WarpSpeed()) + "x 时间加速", seconds, true);
}

double Controller::NextGlobalTime(double now, double advance, std::vector<Orbit>& chain, bool& stopAt) {
  stopAt = false;
  double next = now + std::max(0.0, advance);
  // Every segment the frame reaches may hold the stop: a fast frame can pass through a whole
  // segment (a moon's sphere of influence) and its warp height at once.
  double stop = Orbit::kInfinity;
  for (const Orbit& segment : chain) {
    if (segment.timeIn > next) break;
    stop = std::min(stop, segment.stopTimeWarpTime);
    if (segment.orbitEndTime >= next) break;
  }
  if (next > stop) {
    next = std::max(stop, now);
    stopAt = true;
  }
  return next;
}

void Controller::AdvanceClock() {
  engine::Engine& eng = engine();
  Vessel* mainVessel = Ref::mainVessel.get();
  std::vector<Orbit> none;
  std::vector<Orbit>& chain = mainVessel ? mainVessel->orbits : none;
  // In normal flight the clock is the physics': the steps the engine took this frame, so the
  // planets never run ahead of the bodies when slow frames drop steps.
  const double advance = timewarpPhase == 0 && !Ref::timeWarping
                             ? eng.stepsThisFrame() * static_cast<double>(eng.fixedDeltaTime())
                             : eng.deltaTime() * static_cast<double>(WarpSpeed());
  bool stopped = false;
  globalTime = NextGlobalTime(globalTime, advance, chain, stopped);
  if (!mainVessel || chain.empty()) return;
  if (stopped) {
    // The main vessel takes the segment the stop lies on before the scene leaves the rails.
    for (std::size_t guard = 0; guard < 3 && !chain.empty() && chain.front().orbitEndTime < globalTime; ++guard)
      mainVessel->EnterNextOrbit();
  }
  if (!chain.empty()) UpdatePositionOffset(WholeKilometres(mainVessel->GetGlobalPosition()));
  if (!stopped) return;
  const Planet* body = mainVessel->GetVesselPlanet();
  timewarpPhase = 1;
  DecelerateTime();
  MenuManager::ShowMsg("速度在 " + Km(body ? body : loadedPlanet) + "km" + "以下无法加速时间", 3.5f, true);
}

void Controller::AccelerateTime() {
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel) return;
  HideTimewarpInstruction();
  if (!Ref::timeWarping && loadedPlanet) {
    const double height = mainVessel->GetGlobalPosition().magnitude2d() - loadedPlanet->Radius();
    if (height < loadedPlanet->TimewarpHeight()) {
      if (!mainVessel->OnSurface()) {
        MenuManager::ShowMsg("不能在低于 " + Km(loadedPlanet) + "公里时进行时间加速", 1.5f, true);
        return;
      }
      if (mainVessel->GetGlobalVelocity().magnitude2d() >= 0.05) {
        MenuManager::ShowMsg("在地面移动时无法进行时间加速", 1.5f, true);
        return;
      }
    }
  }
  if (EngineBurning(*mainVessel)) {
    MenuManager::ShowMsg("在加速状态下无法进行时间加速", 1.25f, true);
    return;
  }
  if (timewarpPhase + 1 >= static_cast<int>(warpSpeeds.size())) return;
  ++timewarpPhase;
  ShowWarpSpeed(1.25f);
  if (!Ref::timeWarping) EnterTimeWarpMode();
}

void Controller::DecelerateTime() {
  if (timewarpPhase <= 0) {
    HideTimewarpInstruction();
    return;
  }
  --timewarpPhase;
  ShowWarpSpeed(1.5f);
  if (timewarpPhase == 0 && Ref::timeWarping) ExitTimeWarpMode();
}

void Controller::EnterTimeWarpMode() {
  Ref::timeWarping = true;
  startedTimewarpTime = globalTime;
  if (Vessel* mainVessel = Ref::mainVessel.get())
    mainVessel->SetThrottle(VesselThrottle::Make(false, mainVessel->throttle->throttleRaw));
  // Velocities are read while the moving frame is still in place.
  for (Vessel* vessel : std::vector<Vessel*>(vessels))
    if (vessel->state == Vessel::State::RealTime) vessel->SetVesselState(Vessel::ToState::ToTimewarping);
  Ref::velocityOffset = {};
  if (map.redrawOrbits) map.redrawOrbits();
}

void Controller::ExitTimeWarpMode() {
  AddTerrainDistance(100000);
  Ref::timeWarping = false;
  if (Vessel* mainVessel = Ref::mainVessel.get()) {
    UpdatePositionOffset(WholeKilometres(mainVessel->GetGlobalPosition()));
    const Double3 v = mainVessel->GetGlobalVelocity();
    Ref::velocityOffset = GetEnableVelocityOffset() ? Double3(Round50(v.x), Round50(v.y), 0) : Double3{};
    mainVessel->SetVesselState(Vessel::ToState::ToRealTime);
  }
  for (Vessel* vessel : std::vector<Vessel*>(vessels))
    if (vessel->state == Vessel::State::OnRails || vessel->state == Vessel::State::Stationary)
      vessel->SetVesselState(Vessel::ToState::ToRealTime);
}

}  // namespace apsis
