#include "flight/controller.hpp"

#include <cmath>

#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/templates.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

Controller* Controller::Main() { return Ref::controller.get(); }

double Controller::GlobalTime() {
  const Controller* c = Main();
  return c ? c->globalTime : 0;
}

Planet* Controller::LoadedPlanet() {
  const Controller* c = Main();
  return c ? c->loadedPlanet : nullptr;
}

void Controller::Awake() {
  if (!vesselTemplate) vesselTemplate = engine::Template::Load(kVesselTemplate);
}

void Controller::OnDestroy() {
  for (Vessel* vessel : vessels)
    if (vessel && vessel->node()) vessel->node()->engine().Destroy(vessel->node());
  vessels.clear();
}

void Controller::Update() {
  const std::size_t phase = static_cast<std::size_t>(std::max(0, timewarpPhase));
  const int speed = phase < warpSpeeds.size() ? warpSpeeds[phase] : 1;
  globalTime += engine().deltaTime() * static_cast<double>(speed);
}

std::vector<Vessel*> Controller::CreateVesselsFromParts(const std::vector<Part*>& unatendedParts, Vector2 velocity,
                                                        float angularVelocity,
                                                        std::shared_ptr<const VesselThrottle> throttle,
                                                        const std::vector<std::string>& inheritedArchivments) {
  std::vector<Vessel*> created;
  for (Part* part : unatendedParts) {
    // A part an earlier walk reached has its vessel by now.
    if (!part || part->destroyed() || part->vessel || !part->node()->activeSelf()) continue;
    if (Vessel* vessel = Vessel::CreateVessel(part, velocity, angularVelocity, throttle, inheritedArchivments, nullptr))
      created.push_back(vessel);
  }
  return created;
}

void Controller::SwitchVessel(Vessel* newVessel) {
  if (!newVessel || newVessel == Ref::mainVessel.get()) return;
  Ref::mainVessel = engine::Handle<Vessel>(newVessel);
  const Double3 position = newVessel->GetGlobalPosition();
  Planet* body = newVessel->GetVesselPlanet();
  newVessel->SetThrottle(newVessel->throttle);
  const double reach = body ? body->Radius() + body->TimewarpHeight() : 0;
  const bool near = body && position.x * position.x + position.y * position.y < reach * reach;
  for (Vessel* vessel : std::vector<Vessel*>(vessels)) vessel->SetVesselState(Vessel::ToState::ToUnloaded);
  SwitchLocation(body, position);
  if (near && Ref::timeWarping) {
    timewarpPhase = 0;
    ExitTimeWarpMode();
  } else {
    Ref::velocityOffset = {};
    newVessel->SetVesselState(Ref::timeWarping && !near ? Vessel::ToState::ToTimewarping : Vessel::ToState::ToRealTime);
  }
  newVessel->SetThrottle(VesselThrottle::Make(false, newVessel->throttle->throttleRaw));
}

void Controller::SwitchLocation(Planet* body, Double3 /*position: where the terrain is to be loaded*/) {
  if (body) loadedPlanet = body;
}

void Controller::EnterTimeWarpMode() {
  Ref::timeWarping = true;
  startedTimewarpTime = globalTime;
  if (Vessel* mainVessel = Ref::mainVessel.get())
    mainVessel->SetThrottle(VesselThrottle::Make(false, mainVessel->throttle->throttleRaw));
  for (Vessel* vessel : std::vector<Vessel*>(vessels))
    if (vessel->state == Vessel::State::RealTime) vessel->SetVesselState(Vessel::ToState::ToTimewarping);
  Ref::velocityOffset = {};
}

void Controller::ExitTimeWarpMode() {
  Ref::timeWarping = false;
  Vessel* mainVessel = Ref::mainVessel.get();
  if (mainVessel) {
    // The origin stays where it is until the floating origin moves it together with the terrain.
    Ref::velocityOffset = {};
    mainVessel->SetVesselState(Vessel::ToState::ToRealTime);
  }
  for (Vessel* vessel : std::vector<Vessel*>(vessels))
    if (vessel->state == Vessel::State::OnRails || vessel->state == Vessel::State::Stationary)
      vessel->SetVesselState(Vessel::ToState::ToRealTime);
}

void Controller::OffsetSceneVelocity(Vector2 change) {
  Ref::velocityOffset += Double3(change.x, change.y, 0);
  for (Vessel* vessel : vessels) {
    if (vessel->state != Vessel::State::RealTime || !vessel->partsManager || !vessel->partsManager->rb2d) continue;
    engine::Rigidbody& body = *vessel->partsManager->rb2d;
    body.SetVelocity(body.GetVelocity() - engine::Vec2{change.x, change.y});
  }
}

}  // namespace apsis
