/*
 * Turns the state of a vessel's parts into forces on its one rigid body, and keeps the totals and
 * module lists those forces draw on. SortModules files the modules by kind, rebuilds the resource
 * groups and sets control authority. Thrust, torque and RCS then work from the results, while drag
 * and the centre of mass walk the parts themselves. The lists therefore show the vessel as it was
 * at the last sort. Without rb2d the force methods apply nothing, and ApplyRcs also switches RCS
 * off.
 */
#include "flight/parts_manager.hpp"

#include <algorithm>
#include <cmath>

#include "core/input_controller.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/random.hpp"
#include "flight/controller.hpp"
#include "flight/module.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/part.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
constexpr float kDegToRad = 0.017453292f;

// A point of the unit disc, uniformly, from the engine's seeded source (headless runs repeat).
Vector2 RandomInsideUnitCircle() {
  engine::Random& random = engine::Random::Game();
  const float angle = random.Value() * 6.2831853f;
  // The root spreads the points evenly over the area: a quarter of the draws fall below 0.25 and
  // so within half the radius. Without it they would crowd the centre.
  const float r = std::sqrt(random.Value());
  return {std::cos(angle) * r, std::sin(angle) * r};
}

float PhysicsStepLength(const engine::Component& c) { return c.engine().fixedDeltaTime(); }
}  // namespace

// ------------------------------------------------------------------ forces

void PartsManager::ApplyThrustForce(float engineGimbal, const VesselThrottle& throttle, Vessel& vessel) {
  // Every listed engine is called, even one that is off, which gets a gimbal of 0. The summed
  // thrust then shakes the camera for the main vessel only: a total of 200000 gives offsets of up
  // to 3.
  if (!rb2d) return;
  const bool mainVessel = vessel.IsMainVessel();
  float totalThrust = 0;
  for (EngineKind* engineModule : engineModules)
    engineModule->ApplyThrust(totalThrust, *rb2d, engineModule->EngineOn() ? engineGimbal : 0, throttle, mainVessel);
  if (totalThrust != 0 && mainVessel)
    if (Controller* controller = Controller::Main())
      controller->cameraOffset = RandomInsideUnitCircle() * (totalThrust * 1.5e-5f);
}

// Returns false when there is no drag to apply; force and worldPoint are then not to be used, as
// they may be unset or half computed.
bool PartsManager::GetDragForce(const Planet& planet, Double3 posToPlanet, Vector2& force, Vector2& worldPoint) const {
  if (!rb2d || !planet.data.hasAtmosphere) return false;
  const auto& physics = planet.data.ATMOSPHERE_DATA.PHYSICS;
  // A height of 0 or less (a player's planet file) would make the density infinite or NaN: no
  // atmosphere. A negative density is none either.
  if (!(physics.density > 0) || !(physics.height > 0) || !std::isfinite(physics.density) ||
      !std::isfinite(physics.height) || !std::isfinite(physics.curve))
    return false;
  const engine::Vec2 sceneVelocity = rb2d->GetVelocity();
  // The body's velocity is only relative to the scene; the offset has to be added before the speed
  // means anything against the air.
  const Double3 v = Ref::velocityOffset + Double3(sceneVelocity.x, sceneVelocity.y, 0);
  const double speedSqr = v.x * v.x + v.y * v.y;
  // Below a speed of 1 there is no drag, which also keeps the division by speed further down away
  // from zero.
  if (speedSqr < 1) return false;
  const double h = std::sqrt(posToPlanet.x * posToPlanet.x + posToPlanet.y * posToPlanet.y) - planet.Radius();
  if (h > physics.height) return false;
  // Density falls off exponentially with height: with a curve of 10, halfway up the atmosphere
  // leaves exp(-5), about 0.7% of the surface value. Above physics.height it is cut to nothing.
  const double density = std::exp(-(h / physics.height) * physics.curve) * physics.density;

  float drag = 0;
  Vector2 centerOfDrag{0, 0};
  const float velocityAngle = std::atan2(static_cast<float>(v.y), static_cast<float>(v.x));
  const float rot = (rb2d->GetRotation() + 90) * kDegToRad;
  for (const Part* part : parts) part->GetDrag(velocityAngle, rot, drag, centerOfDrag);
  // Each part adds to both sums, and the division turns them into one mean point. With a drag of 0
  // it gives NaN or infinity, which the next check catches.
  const Vector2 dragPoint = centerOfDrag / drag;
  if (!std::isfinite(dragPoint.x) || !std::isfinite(dragPoint.y)) return false;  // no exposed face

  const double speed = std::sqrt(speedSqr);
  const Double3 direction(v.x / speed, v.y / speed, 0);
  // Points against the motion and grows with the square of the speed; the summed drag of the parts
  // scales it on the next line.
  const Double3 scaled = direction * (-(speedSqr * density));
  force = Vector2{static_cast<float>(scaled.x), static_cast<float>(scaled.y)} * drag;
  // Light parts in dense air would reverse their velocity within one step: the impulse of one step
  // takes at most the momentum there is.
  const float mass = rb2d->GetMass();
  // For a mass of 2 at speed 100 and a step of 0.02 the limit is 10000, just enough to stop the
  // body in one step.
  const float maxForce = static_cast<float>(mass * speed / PhysicsStepLength(*this));
  const float length = force.Length();
  if (length > maxForce && length > 0) force = force * (maxForce / length);
  worldPoint = rb2d->GetRelativePoint({dragPoint.x, dragPoint.y});
  return std::isfinite(force.x) && std::isfinite(force.y);
}

void PartsManager::ApplyDragForce(const Planet& planet, Double3 posToPlanet) {
  Vector2 force, point;
  if (GetDragForce(planet, posToPlanet, force, point)) rb2d->AddForceAtPosition({force.x, force.y}, {point.x, point.y});
}

// Turns the body by changing its angular velocity directly. horizontalAxis reports the steering
// used, from input or from damping; it keeps its old value when there is no torque, body or mass.
void PartsManager::ApplyTorqueForce(bool controlAuthority, float& horizontalAxis, Vessel& vessel) {
  if (torque <= 0 || !rb2d) return;
  const bool mainVessel = vessel.IsMainVessel();
  const float input = mainVessel && Ref::inputController ? Ref::inputController->horizontalAxis : 0.0f;
  if (!controlAuthority) {
    // The message is repeated only once the last one has faded below 0.6, so a held key does not
    // restart it on every step.
    if (input != 0 && MenuManager::MessageAlpha() < 0.6f) MenuManager::ShowMsg("无法控制");
    horizontalAxis = 0;
    return;
  }
  // The body's mass is the last positive total (UpdateCenterOfMass keeps it), so this stays finite
  // when every tank has run dry and its part weighs nothing.
  const float mass = rb2d->GetMass();
  if (!(mass > 0)) return;
  const float step = PhysicsStepLength(*this);
  const float a = torque / mass / step * step;
  const float angularVelocity = rb2d->GetAngularVelocity();
  if (input != 0) {
    horizontalAxis = input;
  } else {
    // With no input the vessel brakes its own spin. If a is 2, a spin of 1 gives an axis of 0.5
    // and stops exactly, while a spin of 5 is clamped to 1 and drops to 3. The clamp keeps it from
    // overshooting.
    horizontalAxis = std::clamp(angularVelocity / a, -1.0f, 1.0f);
  }
  rb2d->SetAngularVelocity(angularVelocity - a * horizontalAxis);
}

void PartsManager::ApplyRcs(Vessel& vessel, float horizontalAxis, float rcsInputDirection, bool directionInput) {
  if (rcsModules.empty() || !rb2d) {
    vessel.RCS = false;
    return;
  }
  // The thrusters run first and add up what they used; the total is taken afterwards in one go. If
  // no group has anything left, RCS goes off and the effects are stopped.
  double fuelUsed = 0;
  for (RcsKind* rcs : rcsModules) rcs->UseRcs(*rb2d, vessel, horizontalAxis, rcsInputDirection, directionInput, fuelUsed);
  if (!TakeFromAllFuelGrups(fuelUsed)) {
    vessel.RCS = false;
    for (RcsKind* rcs : rcsModules) rcs->StopEffect();
  }
}

// Splits the amount evenly over the groups that are not empty: 6 units over three such groups
// takes 2 from each. False means that no group had content; an amount of 0 makes the call a plain
// test for that.
bool PartsManager::TakeFromAllFuelGrups(double removeAmount) {
  if (Ref::infiniteFuel) return true;
  // The groups that have something are fixed before taking: one emptied by its share still counts.
  std::vector<ResourceGroupKind*> withContent;
  for (ResourceGroupKind* group : resourceGrups)
    if (!group->Empty()) withContent.push_back(group);
  if (withContent.empty()) return false;
  const double share = removeAmount / static_cast<double>(withContent.size());
  for (ResourceGroupKind* group : withContent) group->TakeResource(share);
  return true;
}

// Switching off needs no checks. Switching on needs a fuel group, then some content, and the two
// failures have their own messages.
void PartsManager::ToggleRCS(Vessel& vessel, bool showMsg) {
  if (vessel.RCS) {
    vessel.RCS = false;
    for (RcsKind* rcs : rcsModules) rcs->StopEffect();
    MenuManager::ShowMsg(std::string("RCS ") + "关", showMsg);
  } else if (rcsFuel.empty()) {
    MenuManager::ShowMsg("无燃料来源", showMsg);
  } else if (!TakeFromAllFuelGrups(0)) {
    MenuManager::ShowMsg("燃料耗尽", 2, showMsg);
  } else {
    vessel.RCS = true;
    MenuManager::ShowMsg(std::string("RCS ") + "开", showMsg);
  }
}

// ------------------------------------------------------------------ bookkeeping

void PartsManager::UpdateCenterOfMass() {
  // The centre is the mass-weighted mean of the parts' own centres, each turned by the part's
  // orientation first. A mass of 2 at height 0 and one of 1 at height 3 give a height of 1. A
  // total that is not positive and finite leaves the body as it was.
  if (!rb2d) return;
  float totalMass = 0;
  Vector2 weighted{0, 0};
  for (const Part* part : parts) {
    const Vector3 local = part->centerOfMass * part->orientation;
    const Vector2 position = part->LocalPosition() + Vector2{local.x, local.y};
    weighted = weighted + position * part->mass;
    totalMass += part->mass;
  }
  if (!(totalMass > 0) || !std::isfinite(totalMass)) return;
  const Vector2 center = weighted / totalMass;
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return;
  rb2d->SetMass(totalMass);
  rb2d->SetCenterOfMass({center.x, center.y});
}

void PartsManager::UpdateTorque() {
  torque = 0;
  for (const TorqueKind* module : torqueModules) torque += module->Torque();
}

std::vector<Module*> PartsManager::GetModules() const {
  std::vector<Module*> modules;
  for (const Part* part : parts) modules.insert(modules.end(), part->modules.begin(), part->modules.end());
  return modules;
}

// Each module lands in one list at most, that of the first kind that matches, so the order of the
// casts matters for a module of several kinds. Order matters below too: the groups must exist
// before the flow modules look for their source and before rcsFuel is picked from them.
void PartsManager::SortModules(const std::vector<Module*>& modules, Vessel& vessel) {
  controlModules.clear();
  torqueModules.clear();
  engineModules.clear();
  fairingModules.clear();
  flowModules.clear();
  rcsModules.clear();
  rcsFuel.clear();
  DestroyResourceGroups();
  std::vector<ResourceKind*> resourceModules;
  for (Module* module : modules) {
    if (!module || !module->IsSorted()) continue;
    if (auto* resource = dynamic_cast<ResourceKind*>(module)) {
      resourceModules.push_back(resource);
    } else if (auto* flow = dynamic_cast<FlowKind*>(module)) {
      flowModules.push_back(flow);
    } else if (auto* torqueModule = dynamic_cast<TorqueKind*>(module)) {
      torqueModules.push_back(torqueModule);
    } else if (auto* engineModule = dynamic_cast<EngineKind*>(module)) {
      engineModules.push_back(engineModule);
    } else if (auto* control = dynamic_cast<ControlModule*>(module)) {
      controlModules.push_back(control);
    } else if (auto* rcs = dynamic_cast<RcsKind*>(module)) {
      rcsModules.push_back(rcs);
    } else if (auto* split = dynamic_cast<SplitKind*>(module)) {
      fairingModules.push_back(split);
    }
  }
  UpdateTorque();
  vessel.controlAuthority = !controlModules.empty();
  SortResourceGrups(resourceModules);
  for (FlowKind* flow : flowModules) flow->GetSource();
  for (ResourceGroupKind* group : resourceGrups)
    if (group->GroupType() == Resource::Type::Fuel) rcsFuel.push_back(group);
}

void PartsManager::DestroyResourceGroups() {
  // rcsFuel points at groups from the same list, so it is emptied before they are destroyed.
  rcsFuel.clear();
  // Off the list before it goes, so the loop ends whatever the group does when destroyed.
  while (!resourceGrups.empty()) {
    ResourceGroupKind* group = resourceGrups.front();
    resourceGrups.erase(resourceGrups.begin());
    group->DestroyGroup();
  }
}

// Starts a group at each module that has none by the time the loop reaches it; one already taken
// into an earlier group is passed over. Without the createResourceGroup hook no groups are made.
void PartsManager::SortResourceGrups(const std::vector<ResourceKind*>& resourceModules) {
  if (createResourceGroup)
    for (std::size_t k = 0; k < resourceModules.size(); ++k)
      if (!resourceModules[k]->HasGroup())
        if (ResourceGroupKind* group = createResourceGroup(*this, resourceModules, k)) resourceGrups.push_back(group);
  if (const Vessel* vessel = node()->GetComponent<Vessel>()) vessel->RepositionFuelIcons();
}

// Moves this node to the body's centre of mass without moving the body in the world: its position
// and rotation are read before the move and put back after it.
void PartsManager::ReCenter() {
  if (!rb2d) return;
  engine::Node* body = rb2d->node();
  const engine::Vec2 center = rb2d->GetWorldCenterOfMass();
  const engine::Vec3 bodyPosition = body->worldPosition();
  const float bodyRotation = body->worldRotation();
  node()->SetWorldPosition({center.x, center.y, 0});
  body->SetWorldPosition(bodyPosition);
  body->SetWorldRotation(bodyRotation);
}

// The first part with a control module, else the first part in the list; null when there are no
// parts.
Part* PartsManager::GetCenterPart() const {
  for (Part* part : parts)
    if (part->GetModule<ControlModule>()) return part;
  return parts.empty() ? nullptr : parts.front();
}

}  // namespace apsis
