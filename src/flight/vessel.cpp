/*
 * Forms, joins, splits and ends vessels, answers where a vessel is, and applies the forces of one
 * physics step. The parts live in the PartsManager's list, and the vessel in play is whichever one
 * Ref::mainVessel points to. Forming and ending keep three things in step: the controller's vessel
 * list, each part's handle to its vessel, and Ref::mainVessel. In real time FixedUpdate refreshes
 * the centre of mass and then runs ApplyPhysics, which works from the same global position that
 * GetGlobalPosition reports.
 */
#include "flight/vessel.hpp"

#include <algorithm>
#include <cmath>

#include "core/input_controller.hpp"
#include "core/ref.hpp"
#include "engine/layers.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/templates.hpp"
#include "flight/controller.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
double SqrLength2(Double3 v) { return v.x * v.x + v.y * v.y; }
}  // namespace

const char* StateName(Vessel::State state) {
  switch (state) {
    case Vessel::State::RealTime: return "RealTime";
    case Vessel::State::OnRails: return "OnRails";
    case Vessel::State::Stationary: return "Stationary";
    case Vessel::State::OnRailsUnloaded: return "OnRailsUnloaded";
    case Vessel::State::StationaryUnloaded: return "StationaryUnloaded";
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so
  // compilers can warn when a new state is not handled.
  return "RealTime";
}

// ------------------------------------------------------------------ forming and ending

Vessel* Vessel::CreateVessel(Part* startPart, Vector2 velocity, float angularVelocity,
                             std::shared_ptr<const Throttle> throttle, const std::vector<std::string>& vesselArchivments,
                             engine::Node* /*mapIconHolder: the map's vessel icons are the map's own*/) {
  // Returns null when there is no controller, template or start part, or when the template is
  // incomplete, so callers must test the result.
  Controller* controller = Controller::Main();
  if (!controller || !controller->vesselTemplate || !startPart) {
    engine::LogError("No vessel template: the parts stay without a vessel");
    return nullptr;
  }
  engine::Node* node = controller->vesselTemplate->Instantiate(controller->node()->parent());
  Vessel* vessel = node ? node->GetComponent<Vessel>() : nullptr;
  if (!vessel || !vessel->partsManager || !vessel->partsManager->rb2d) {
    engine::LogError("The vessel template lacks a Vessel, its PartsManager or the rigid body");
    if (node) node->engine().DestroyImmediate(node);
    return nullptr;
  }
  // The vessel is listed only after the template checks, so a failed instance is destroyed without
  // ever entering the controller's list.
  controller->vessels.push_back(vessel);
  vessel->partsManager->GetConnectedParts(startPart, *vessel);
  engine::Rigidbody& body = *vessel->partsManager->rb2d;
  body.SetVelocity({velocity.x, velocity.y});
  body.SetAngularVelocity(angularVelocity);
  vessel->SetThrottle(std::move(throttle));
  vessel->vesselAchievements = vesselArchivments;
  vessel->archivmentCheckTime = node->engine().time();
  return vessel;
}

// Moves the other vessel's parts into this one, walks the joined list again from its first part,
// takes over the milestones without duplicates and then ends the other vessel. Merging with null
// or with itself does nothing.
void Vessel::MergeVessel(Vessel* otherVessel) {
  if (!otherVessel || otherVessel == this || !otherVessel->partsManager || !partsManager) return;
  // Must precede DestroyVessel below, which clears Ref::mainVessel if the other vessel still holds
  // that role.
  if (otherVessel->IsMainVessel()) Ref::mainVessel = engine::Handle<Vessel>(this);
  std::vector<Part*>& mine = partsManager->parts;
  mine.insert(mine.end(), otherVessel->partsManager->parts.begin(), otherVessel->partsManager->parts.end());
  otherVessel->partsManager->parts.clear();
  if (!mine.empty()) partsManager->GetConnectedParts(mine.front(), *this);
  for (const std::string& milestone : otherVessel->vesselAchievements) AddArchivment(milestone);
  otherVessel->DestroyVessel();
}

// Replaces this vessel with new ones made from its surviving parts. They are given this body's
// velocity and spin, its throttle and its milestones, all taken before the vessel is destroyed.
void Vessel::DisasembleVessel() {
  Controller* controller = Controller::Main();
  if (controller) std::erase(controller->vessels, this);
  std::vector<Vessel*> newVessels;
  if (partsManager) {
    partsManager->ResetsParts();
    const engine::Rigidbody* body = partsManager->rb2d.get();
    const engine::Vec2 velocity = body ? body->GetVelocity() : engine::Vec2{};
    const float angularVelocity = body ? body->GetAngularVelocity() : 0.0f;
    std::vector<Part*> remaining;
    // Parts already marked destroyed are left behind: of three parts with one destroyed, two are
    // handed to the controller.
    for (Part* part : partsManager->parts)
      if (!part->destroyed()) remaining.push_back(part);
    if (controller)
      newVessels = controller->CreateVesselsFromParts(remaining, {velocity.x, velocity.y}, angularVelocity, throttle,
                                                      vesselAchievements);
  }
  // The first new vessel takes over while this one still exists; DestroyVessel afterwards would
  // otherwise leave the game with no main vessel.
  if (IsMainVessel() && !newVessels.empty() && controller) controller->SwitchVessel(newVessels.front());
  DestroyVessel();
}

void Vessel::DestroyVessel() {
  if (Controller* controller = Controller::Main()) std::erase(controller->vessels, this);
  if (partsManager) {
    // A part that already belongs to another vessel keeps that handle; only those still pointing
    // here are released.
    for (Part* part : partsManager->parts)
      if (part->vessel.get() == this) part->vessel = {};
    partsManager->parts.clear();
  }
  if (IsMainVessel()) {
    // Once this is cleared IsMainVessel is false and RepositionFuelIcons would do nothing, so the
    // display callback is called directly.
    Ref::mainVessel = {};
    if (Controller* controller = Controller::Main(); controller && controller->display.repositionFuelIcons)
      controller->display.repositionFuelIcons();
  }
  if (mapIcon) node()->engine().Destroy(mapIcon.get());
  // No more phases for a vessel on its way out (the object goes at the end of the frame).
  SetEnabled(false);
  node()->engine().Destroy(node());
}

// Covers a node destroyed without DestroyVessel. After DestroyVessel the erase simply finds
// nothing.
void Vessel::OnDestroy() {
  if (Controller* controller = Controller::Main()) std::erase(controller->vessels, this);
}

void Vessel::Awake() {
  if (!partsManager) partsManager = engine::Handle<PartsManager>(node()->GetComponent<PartsManager>());
}

// ------------------------------------------------------------------ controls

void Vessel::SetThrottle(std::shared_ptr<const Throttle> newThrottle) {
  // A null argument is replaced, so throttle is never null after this call and the code that
  // dereferences it needs no test.
  throttle = newThrottle ? std::move(newThrottle) : Throttle::Make(false, 0);
  UpdateEngineThrottles();
  Controller* controller = Controller::Main();
  if (IsMainVessel() && controller && controller->display.showThrottle) controller->display.showThrottle(*throttle);
}

void Vessel::UpdateEngineThrottles() {
  if (!partsManager) return;
  for (EngineKind* engineModule : partsManager->engineModules) engineModule->UpdateEngineThrottle(*throttle);
}

// The input is shared and not tied to this vessel, so ApplyPhysics asks for it only when this is
// the main vessel.
engine::Vec2 Vessel::GetRcsInput() const {
  return Ref::inputController ? Ref::inputController->rcsInput : engine::Vec2{};
}

bool Vessel::IsMainVessel() const { return Ref::mainVessel.get() == this; }

void Vessel::RepositionFuelIcons() const {
  Controller* controller = Controller::Main();
  if (IsMainVessel() && controller && controller->display.repositionFuelIcons) controller->display.repositionFuelIcons();
}

// ------------------------------------------------------------------ where it is

engine::Node* Vessel::RigidbodyNode() const {
  return partsManager && partsManager->rb2d ? partsManager->rb2d->node() : nullptr;
}

// In real time the scene's offset is added to the centre of mass: offset (1000, 0) and centre (5,
// 2) give (1005, 2, 0). On rails the first segment is evaluated at the current global time, with
// the stationary position as fallback when there are no segments.
Double3 Vessel::GetGlobalPosition() {
  switch (state) {
    case State::RealTime: {
      if (!partsManager || !partsManager->rb2d) return stationaryData.posToPlane;
      const engine::Vec2 c = partsManager->rb2d->GetWorldCenterOfMass();
      return Ref::positionOffset + Double3(c.x, c.y, 0);
    }
    case State::OnRails:
    case State::OnRailsUnloaded:
      if (!orbits.empty()) return orbits.front().GetPosOut(Controller::GlobalTime());
      return stationaryData.posToPlane;
    default:
      return stationaryData.posToPlane;
  }
}

// A stationary vessel, or one on rails without segments, reports zero.
Double3 Vessel::GetGlobalVelocity() {
  switch (state) {
    case State::RealTime: {
      if (!partsManager || !partsManager->rb2d) return {};
      const engine::Vec2 v = partsManager->rb2d->GetVelocity();
      return Ref::velocityOffset + Double3(v.x, v.y, 0);
    }
    case State::OnRails:
    case State::OnRailsUnloaded:
      if (!orbits.empty()) return orbits.front().GetVelOut(Controller::GlobalTime());
      return {};
    default:
      return {};
  }
}

Planet* Vessel::GetVesselPlanet() const {
  switch (state) {
    case State::OnRails:
    case State::OnRailsUnloaded:
      // The cast yields null if the segment's body is not a Planet, so callers have to allow for a
      // null result.
      if (!orbits.empty()) return dynamic_cast<Planet*>(orbits.front().planet);
      return Controller::LoadedPlanet();
    case State::Stationary:
    case State::StationaryUnloaded:
      return stationaryData.planet;
    default:
      return Controller::LoadedPlanet();
  }
}

// Stationary states count as on the surface without a contact test. Otherwise at most five
// contacts are examined, and one with the celestial body layer is enough.
bool Vessel::OnSurface() const {
  if (state == State::Stationary || state == State::StationaryUnloaded) return true;
  if (!partsManager || !partsManager->rb2d) return false;
  static const int celestialBody = engine::layers::Register("Celestial Body");
  engine::ContactPoint contacts[5];
  const int count = partsManager->rb2d->GetContacts(contacts);
  for (int i = 0; i < count; ++i)
    if (contacts[i].otherLayer == celestialBody) return true;
  return false;
}

// ------------------------------------------------------------------ physics step

void Vessel::FixedUpdate() {
  if (state != State::RealTime || !partsManager) return;
  // ApplyPhysics takes its position from the body's centre of mass, so that has to be brought up
  // to date first.
  partsManager->UpdateCenterOfMass();
  ApplyPhysics();
}

void Vessel::ApplyPhysics() {
  Planet* planet = Controller::LoadedPlanet();
  if (!planet || !partsManager || !partsManager->rb2d) return;
  engine::Rigidbody& body = *partsManager->rb2d;
  // Where the body is as the step begins: the moving frame may already have carried the origin on
  // (gravity a step ahead along the path slowed every orbit).
  const Controller* controller = Controller::Main();
  const Double3 pos = GetGlobalPosition() - (controller ? controller->OriginMovedThisStep() : Double3{});
  if (!Ref::noGravity) {
    // At the exact centre there is no direction to pull in, and the divisions below would be by
    // zero.
    const double distanceSqr = SqrLength2(pos);
    if (distanceSqr > 0) {
      const double distance = std::sqrt(distanceSqr);
      // No gravitational constant appears, so mass already has it folded in. With mass 1e12,
      // position (600000, 800000) and a step of 0.02, the distance is 1e6, change is 0.02 and dv
      // is (0.012, 0.016); subtracting it pulls towards the centre.
      const double change = planet->mass / distanceSqr * engine().fixedDeltaTime();
      const engine::Vec2 dv{static_cast<float>(pos.x / distance * change), static_cast<float>(pos.y / distance * change)};
      body.SetVelocity(body.GetVelocity() - dv);
    }
  }
  if (throttle->throttleOn && throttle->throttleRaw > 0) partsManager->ApplyThrustForce(horizontalAxis, *throttle, *this);
  if (!Ref::noDrag) partsManager->ApplyDragForce(*planet, pos);
  partsManager->ApplyTorqueForce(controlAuthority, horizontalAxis, *this);
  const engine::Vec2 input = IsMainVessel() ? GetRcsInput() : engine::Vec2{};
  // With RCS off the step ends here, so a force meant for all vessels belongs above this line.
  if (!RCS) return;
  const bool directionInput = input.SqrLength() > 0;
  float direction = 0;
  if (directionInput && controlAuthority) {
    const engine::Camera* camera = Ref::main ? Ref::main->Camera.get() : nullptr;
    // The factor turns radians into degrees, and the camera's rotation makes the input relative to
    // the screen: input (0, 1) is 90, or 120 with the camera turned by 30.
    direction = std::atan2(input.y, input.x) * 57.29578f + (camera ? camera->node()->worldRotation() : 0.0f);
  }
  partsManager->ApplyRcs(*this, horizontalAxis, direction, directionInput);
}

// ------------------------------------------------------------------ registration

void RegisterVesselTypes(engine::Registry& registry) {
  registry.Register<Vessel>("Vessel").Field("partsManager", &Vessel::partsManager);
  registry.Register<PartsManager>("PartsManager").Field("rb2d", &PartsManager::rb2d);
  Vessel::InstallPartHooks();
}

// The hooks capture nothing and find the vessel through the part on each call, so one set serves
// all vessels. For a part without a vessel or parts manager they do nothing, or return false or an
// empty list.
void Vessel::InstallPartHooks() {
  // Only the list entry goes; the part's own vessel handle is left as it is and no regrouping
  // follows.
  Part::vesselHooks.removePart = [](Part& part) {
    if (Vessel* vessel = part.vessel.get())
      if (vessel->partsManager) std::erase(vessel->partsManager->parts, &part);
  };
  Part::vesselHooks.regroup = [](Part& part, bool disablePartToPartDamage) {
    if (Vessel* vessel = part.vessel.get())
      if (vessel->partsManager) vessel->partsManager->UpdatePartsGruping(disablePartToPartDamage, *vessel);
  };
  Part::vesselHooks.partToPartDamage = [](const Part& part) {
    const Vessel* vessel = part.vessel.get();
    return vessel && vessel->partsManager && vessel->partsManager->partToPartDamage;
  };
  // Returns a copy of the list, so a caller can remove parts from the vessel while looping over
  // the result.
  Part::vesselHooks.vesselParts = [](const Part& part) {
    const Vessel* vessel = part.vessel.get();
    return vessel && vessel->partsManager ? vessel->partsManager->parts : std::vector<Part*>{};
  };
}

}  // namespace apsis
