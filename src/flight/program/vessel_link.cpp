/*
 * Connects a flight program to the running game. Read gathers a snapshot of the controlled vessel,
 * with ReadTarget adding the other vessels and the target, and the command methods act on the
 * game's own controls. A heading or translation is held in a field; ApplySteering turns it into
 * player input using the spin that Read stored, so Read has to run first. Commands that need the
 * controlled vessel look it up afresh and do nothing or report failure when there is none.
 */
#include "flight/program/vessel_link.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "core/input_controller.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "flight/controller.hpp"
#include "flight/controls/flight_controls.hpp"
#include "flight/modules/docking_port_module.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/parachute_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/resources/resource_group.hpp"
#include "flight/vessel.hpp"
#include "orbit/orbit.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "planets/planet_data.hpp"

namespace apsis {

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kStandardGravity = 9.80665;

// Brings an angle into [-180, 180). std::fmod keeps the sign of its argument, hence the extra 360:
// -190 gives -10, then 350, then 170; 180 itself becomes -180.
double WrapDegrees(double a) {
  a = std::fmod(a + 180, 360);
  return (a < 0 ? a + 360 : a) - 180;
}

double AtmosphereTop(const Planet& planet) {
  const auto& physics = planet.data.ATMOSPHERE_DATA.PHYSICS;
  return planet.data.hasAtmosphere && physics.height > 0 ? physics.height : 0;
}

// Falls off exponentially from the datum to the top and is 0 above. The early return also keeps a
// zero height out of the division.
double AirDensity(const Planet& planet, double height) {
  const auto& physics = planet.data.ATMOSPHERE_DATA.PHYSICS;
  if (!(AtmosphereTop(planet) > 0) || !(physics.density > 0) || height > physics.height) return 0;
  return std::exp(-(height / physics.height) * physics.curve) * physics.density;
}

// The fuel in a set of groups, each counted once.
double FuelOf(const std::vector<const ResourceGroup*>& groups) {
  double total = 0;
  // A group is added only at its first occurrence: for A, B, A the third search stops at index 0
  // instead of 2 and adds nothing.
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (std::find(groups.begin(), groups.begin() + static_cast<long>(i), groups[i]) == groups.begin() + static_cast<long>(i))
      total += groups[i]->resourceAmount;
  return total;
}

// Seconds to the next periapsis and apoapsis of the two-body path from this state (Kepler's
// equation from the eccentric or hyperbolic anomaly); infinite for an apsis not ahead.
std::pair<double, double> TimesToApses(Double3 pos, Double3 vel, double mu) {
  constexpr double kInf = Orbit::kInfinity;
  const double r = pos.magnitude2d(), v2 = vel.sqrMagnitude2d(), rv = pos.x * vel.x + pos.y * vel.y;
  // The semi-major axis from the energy: positive for a closed orbit, negative for a hyperbola,
  // infinite for a parabola.
  const double a = 1 / (2 / r - v2 / mu);
  const double ecos = 1 - r / a;  // e cos E (or e cosh F)
  if (a > 0) {
    const double esin = rv / std::sqrt(mu * a);
    const double E = std::atan2(esin, ecos), M = E - esin;  // M in (-pi, pi]
    const double n = std::sqrt(mu / (a * a * a));
    // The remainder brings the wait for periapsis into one period: M = -1 gives 2 pi + 1, hence 1.
    // M does not exceed pi, so the apoapsis needs no remainder.
    return {std::fmod(2 * M_PI - M, 2 * M_PI) / n, (M_PI - M) / n};
  }
  if (!std::isfinite(a)) return {kInf, kInf};
  const double esinh = rv / std::sqrt(-mu * a), F = std::atanh(esinh / ecos);
  const double M = esinh - F, n = std::sqrt(mu / (-a * a * a));
  // Before periapsis M is negative and -M / n is the time left; once past it, an open path has no
  // apsis ahead.
  return {M < 0 ? -M / n : kInf, kInf};
}

// A world vector in the frame of a body turned by `degrees` counter-clockwise, and back.
Double3 Turn(Double3 v, double degrees) {
  // Rotates v counter-clockwise and drops z: (1, 0) by 90 gives (0, 1). Minus the body's rotation
  // leads from world to body axes, plus leads back.
  const double a = degrees / kDegrees, c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y, 0};
}

// The vessel's first free docking port, or the free port of `of` nearest to `near`.
DockingPortModule* FreePort(Vessel& of, const Vector2* near = nullptr) {
  if (!of.partsManager) return nullptr;
  DockingPortModule* best = nullptr;
  float bestSqr = 0;
  for (Part* p : of.partsManager->parts) {
    auto* port = p && !p->destroyed() ? p->GetModule<DockingPortModule>() : nullptr;
    // An enabled port counts as free. Without a point to measure from, the first one ends the
    // search; otherwise squared distances suffice for comparing.
    if (!port || !port->enabled()) continue;
    if (!near) return port;
    const Vector2 d = port->WorldPosition() - *near;
    if (!best || d.x * d.x + d.y * d.y < bestSqr) best = port, bestSqr = d.x * d.x + d.y * d.y;
  }
  return best;
}

int LivingParts(const Vessel& v) {
  int n = 0;
  if (v.partsManager)
    for (const Part* p : v.partsManager->parts) n += p && !p->destroyed();
  return n;
}

// The number is an index into the controller's list, the same one ReadTarget hands out; anything
// outside gives null.
Vessel* VesselNumbered(int number) {
  Controller* c = Controller::Main();
  if (!c || number < 0 || number >= static_cast<int>(c->vessels.size())) return nullptr;
  return c->vessels[static_cast<size_t>(number)];
}

// The vessel's predicted path: on rails the chain it follows, in flight worked out from its state
// now, as the map does.
std::vector<Orbit> PathOf(Vessel& v) {
  if (!v.orbits.empty()) return v.orbits;
  Planet* planet = v.GetVesselPlanet();
  if (!planet) return {};
  return Orbit::CalculateOrbits(v.GetGlobalPosition(), v.GetGlobalVelocity(), planet, Controller::GlobalTime());
}

}  // namespace

// Positions are relative to the centre of each vessel's own body, so they are compared only
// between vessels at the same one.
void VesselLink::ReadTarget(Vessel& v, VesselReadout& r) {
  Controller* c = Controller::Main();
  Planet* here = v.GetVesselPlanet();
  const double now = Controller::GlobalTime();
  const double rotation = v.partsManager && v.partsManager->rb2d ? v.partsManager->rb2d->GetRotation() : 0;
  const Double3 pos = v.GetGlobalPosition(), vel = v.GetGlobalVelocity();
  for (size_t i = 0; c && i < c->vessels.size(); ++i) {
    Vessel* o = c->vessels[i];
    if (o == &v) {
      r.number = static_cast<int>(i);
      continue;
    }
    OtherVessel other;
    other.number = static_cast<int>(i);
    Planet* body = o->GetVesselPlanet();
    other.body = body ? body->Name() : "";
    other.distance = body == here ? (o->GetGlobalPosition() - pos).magnitude2d() : Orbit::kInfinity;
    other.parts = LivingParts(*o);
    other.dockingPort = FreePort(*o) != nullptr;
    r.others.push_back(other);
  }
  // Vessels at other bodies have infinite distances and go last, where the stable sort keeps them
  // in list order.
  std::stable_sort(r.others.begin(), r.others.end(),
                   [](const OtherVessel& a, const OtherVessel& b) { return a.distance < b.distance; });

  TargetReadout& t = r.target;
  Vessel* target = targetVessel_.get();
  if (target == &v) target = nullptr;
  Double3 relPos, relVel;
  // A vessel at another body falls through to the return below and reads as no target, since
  // TargetVessel clears targetBody_.
  if (target && target->GetVesselPlanet() == here) {
    relPos = target->GetGlobalPosition() - pos;
    relVel = target->GetGlobalVelocity() - vel;
    for (size_t i = 0; c && i < c->vessels.size(); ++i)
      if (c->vessels[i] == target) t.name = "vessel " + std::to_string(i);
  } else if (targetBody_ && here) {
    // Both bodies' places around the root; their velocities from the same sums a moment apart.
    const double dt = 1;
    const Double3 a0 = here->GetSolarSystemPosition(now), b0 = targetBody_->GetSolarSystemPosition(now);
    const Double3 a1 = here->GetSolarSystemPosition(now + dt), b1 = targetBody_->GetSolarSystemPosition(now + dt);
    // From this body's centre to the target's, less the vessel's own offset. On one axis, bodies
    // at 100 and 500 and a vessel at 10 give 390.
    relPos = b0 - a0 - pos;
    relVel = ((b1 - a1) - (b0 - a0)) / dt - vel;
    t.name = targetBody_->Name();
  } else {
    return;
  }
  t.present = true;
  t.distance = relPos.magnitude2d();
  // Undoing the rotation gives the vessel's axes: at rotation 90 the nose points to world -x, and
  // a target at (-5, 0) becomes (0, 5), straight ahead.
  const Double3 p = Turn(relPos, -rotation), w = Turn(relVel, -rotation);
  t.x = p.x, t.y = p.y, t.vx = w.x, t.vy = w.y;
  if (!target) return;
  if (DockingPortModule* mine = FreePort(v)) {
    const Vector2 from = mine->WorldPosition();
    if (DockingPortModule* theirs = FreePort(*target, &from)) {
      const Vector2 d = theirs->WorldPosition() - from;
      const Double3 local = Turn(Double3(d.x, d.y, 0), -rotation);
      t.ports = true;
      t.portX = local.x, t.portY = local.y;
      t.portDistance = std::hypot(local.x, local.y);
    }
  }
}

// frameTime has to be the time since the previous Read, because the g-load divides the change of
// velocity by it. Without a vessel the stored velocity is dropped, so that no later difference
// spans the gap.
VesselReadout VesselLink::Read(double frameTime) {
  VesselReadout r;
  r.time = Controller::GlobalTime();
  Vessel* v = Ref::mainVessel.get();
  Planet* planet = v ? v->GetVesselPlanet() : nullptr;
  if (!v || !planet || !v->partsManager) {
    r.situation = "destroyed";
    lastVelocity_.reset();
    return r;
  }
  const Double3 pos = v->GetGlobalPosition(), vel = v->GetGlobalVelocity();
  const double radius = pos.magnitude2d();
  r.body = planet->Name();
  r.altitude = radius - planet->Radius();
  // The controller has sampled the ground under the main vessel of the loaded body this frame.
  const Controller* controller = Controller::Main();
  // The first value is already a height above ground; the other branch takes the terrain height at
  // the vessel's angle off the altitude.
  r.terrainAltitude =
      controller && controller->loadedPlanet == planet
          ? Ref::mainVesselTerrainHeight
          : r.altitude - PlanetData::TerrainModule::GetTerrainSampleAtAngle(std::atan2(pos.y, pos.x) * kDegrees, *planet);
  r.speed = vel.magnitude2d();
  // The velocity's parts along and across the radius, the second positive counter-clockwise: at
  // (10, 0) moving (3, 4) they are 3 and 4. A zero radius has no direction.
  if (radius > 0) {
    r.verticalSpeed = (vel.x * pos.x + vel.y * pos.y) / radius;
    r.horizontalSpeed = (pos.x * vel.y - pos.y * vel.x) / radius;
  }
  const Orbit orbit(pos, vel, planet);
  r.periapsis = orbit.periapsis - planet->Radius();
  // Bound by the energy: a vessel standing still is on a radial path (e = 1) whose top is where it
  // stands, not escaping.
  const double a = orbit.semiMajorAxis;
  // The apsis radii add up to 2a: with a = 700, a periapsis of 600 and a body radius of 500, the
  // height is 1400 - 600 - 500 = 300.
  r.apoapsis = a > 0 ? 2 * a - orbit.periapsis - planet->Radius() : Orbit::kInfinity;
  const double mu = Planet::MassOf(planet->data);
  r.period = a > 0 ? 2 * M_PI * std::sqrt(a * a * a / mu) : Orbit::kInfinity;
  std::tie(r.timeToPeriapsis, r.timeToApoapsis) = TimesToApses(pos, vel, mu);
  r.positionAngle = std::atan2(pos.y, pos.x) * kDegrees;

  PartsManager& parts = *v->partsManager;
  engine::Rigidbody* body = parts.rb2d.get();
  r.mass = body ? body->GetMass() : 0;
  // From the vessel's own module lists, filed at its formation: a walk over every part's modules
  // costs more than the rest of the readout.
  std::vector<const ResourceGroup*> all, burning;
  for (const ResourceGroupKind* kind : parts.resourceGrups)
    if (const auto* g = dynamic_cast<const ResourceGroup*>(kind); g && g->GroupType() != Resource::Type::Power) all.push_back(g);
  // An engine that is on counts as burning even at zero throttle, where it adds no thrust. Engines
  // sharing a group list it repeatedly, which FuelOf evens out.
  for (const EngineKind* kind : parts.engineModules) {
    const auto* e = kind && kind->EngineOn() ? dynamic_cast<const EngineModule*>(kind) : nullptr;
    if (!e) continue;
    r.enginesOn = true;
    r.thrust += e->thrust * (v->throttle->throttleOn ? v->throttle->throttle : 0);
    for (const auto& flow : e->resourceSources)
      if (flow)
        for (const ResourceGroup* g : flow->sources) burning.push_back(g);
  }
  bool chuteRead = false;
  for (const Part* p : parts.parts) {
    if (!p || p->destroyed()) continue;
    ++r.parts;
    if (const auto* chute = chuteRead ? nullptr : p->GetModule<ParachuteModule>()) {
      static constexpr const char* kStates[] = {"packed", "semi-deployed", "deployed", "cut"};
      // The names follow the numeric order of the chute's states; the clamp keeps the index inside
      // the table.
      r.parachute = kStates[std::clamp(static_cast<int>(chute->state()), 0, 3)];
      chuteRead = true;
    }
  }
  r.fuel = FuelOf(all);
  r.stageFuel = FuelOf(burning);
  r.twr = r.mass > 0 ? r.thrust / (r.mass * planet->Gravity()) : 0;
  r.throttle = v->throttle->throttleRaw;
  r.dynamicPressure = 0.5 * AirDensity(*planet, r.altitude) * r.speed * r.speed;

  if (body && radius > 0) {
    // At rotation 0 the nose points to +y, hence 90. At position angle 90 a rotation of -30 gives
    // up = 60 and a heading of 30, so leaning clockwise is positive.
    const double up = body->GetRotation() + 90;  // the rocket's own up, degrees counter-clockwise
    r.angle = WrapDegrees(std::atan2(pos.y, pos.x) * kDegrees - up);
    angularVelocity_ = body->GetAngularVelocity();
  }
  // Felt acceleration: the change of velocity less the gravity's share of it.
  if (lastVelocity_ && frameTime > 0 && !Ref::timeWarping && radius > 0) {
    const double g = mu / (radius * radius);
    const double ax = (vel.x - lastVelocity_->x) / frameTime + g * pos.x / radius;
    const double ay = (vel.y - lastVelocity_->y) / frameTime + g * pos.y / radius;
    r.gLoad = std::hypot(ax, ay) / kStandardGravity;
  }
  lastVelocity_ = vel;
  ReadTarget(*v, r);

  const bool onSurface = v->OnSurface();
  // Latched once the vessel is off the surface: later contact reads as "landed" instead of "on
  // pad".
  if (!onSurface) leftPad_ = true;
  // An orbit needs a periapsis above both the air and the highest terrain, so a climb whose path
  // still comes down lower is "flying".
  if (onSurface)
    r.situation = leftPad_ ? "landed" : "on pad";
  else if (r.periapsis > std::max(AtmosphereTop(*planet), planet->maxTerrainHeight))
    r.situation = "in orbit";
  else
    r.situation = "flying";
  return r;
}

// Needs the readout of the latest Read, because angularVelocity_ comes from the same call. Input
// is left alone for whatever is not held.
void VesselLink::ApplySteering(const VesselReadout& readout) {
  InputController* input = Ref::inputController.get();
  if (!input || !Ref::mainVessel) return;
  if (translation_ && translation_->magnitude2d() > 0) {
    // The direction input is the screen's: the vessel's frame turned into the world and then by
    // minus the camera's turn, as the game turns it back.
    const engine::Rigidbody* body = Ref::mainVessel->partsManager ? Ref::mainVessel->partsManager->rb2d.get() : nullptr;
    const engine::Camera* camera = Ref::main ? Ref::main->Camera.get() : nullptr;
    const double turn = (body ? body->GetRotation() : 0) - (camera ? camera->node()->worldRotation() : 0);
    const Double3 d = Turn(*translation_, turn);
    input->rcsInput = {static_cast<float>(d.x), static_cast<float>(d.y)};
  }
  if (!heading_) return;
  // Turning clockwise (input +1) raises the heading; ask for a rate that closes the error in about
  // a second and a half, capped, and hold still (input 0 damps the spin) once it is close.
  const double error = WrapDegrees(*heading_ - readout.angle);
  // An error of 10 asks for 7 degrees per second, and the cap of 12 holds beyond about 17.
  const double wanted = std::clamp(error * 0.7, -12.0, 12.0);
  // The body's spin is positive counter-clockwise and the heading clockwise, hence the sign.
  const double rate = -angularVelocity_;
  // The band of 0.5 around the wanted rate avoids constant switching: with 7 wanted, a rate of 6
  // gives 1, 7.2 gives 0 and 8 gives -1.
  if (std::fabs(error) < 0.3 && std::fabs(rate) < 1)
    input->horizontalAxis = 0;
  else if (rate < wanted - 0.5)
    input->horizontalAxis = 1;
  else if (rate > wanted + 0.5)
    input->horizontalAxis = -1;
  else
    input->horizontalAxis = 0;
}

// Passes the current on/off switch along unchanged; SetEngines does the reverse and keeps the
// slider.
void VesselLink::SetThrottle(double raw) {
  if (Vessel* v = Ref::mainVessel.get()) FlightControls::SetThrottleRaw(static_cast<float>(raw), v->throttle->throttleOn);
}

void VesselLink::SetEngines(bool on) {
  if (Vessel* v = Ref::mainVessel.get()) FlightControls::SetThrottleRaw(v->throttle->throttleRaw, on);
}

void VesselLink::SetRcs(bool on) {
  if (Vessel* v = Ref::mainVessel.get()) v->RCS = on;
}

int VesselLink::Stage() { return FlightControls::UseNextStage(); }

bool VesselLink::UsePart(const std::string& name) {
  Vessel* v = Ref::mainVessel.get();
  if (!v || !v->partsManager) return false;
  // The lowest along the rocket's axis: the first stage's separator before the second's.
  Part* lowest = nullptr;
  for (Part* p : v->partsManager->parts)
    if (p && !p->destroyed() && p->partData && p->partData->name == name &&
        (!lowest || p->LocalPosition().y < lowest->LocalPosition().y))
      lowest = p;
  if (!lowest) return false;
  lowest->UsePart();
  return true;
}

bool VesselLink::TargetBody(const std::string& name) {
  Controller* c = Controller::Main();
  Planet* body = c && AssetLoader::main ? AssetLoader::main->planets.Find(name) : nullptr;
  // An unknown name leaves the earlier target in place. A body and a vessel target exclude each
  // other, which ReadTarget relies on, so setting one clears the other.
  if (!body) return false;
  targetVessel_.reset();
  targetBody_ = body;
  if (c->map.setTarget) c->map.setTarget(body, nullptr);
  return true;
}

bool VesselLink::TargetVessel(int number) {
  Vessel* v = VesselNumbered(number);
  if (!v || v == Ref::mainVessel.get()) return false;
  targetVessel_ = engine::Handle<Vessel>(v);
  targetBody_ = nullptr;
  // c cannot be null here, as VesselNumbered found the vessel through it.
  if (Controller* c = Controller::Main(); c->map.setTarget) c->map.setTarget(nullptr, v);
  return true;
}

void VesselLink::ClearTarget() {
  targetVessel_.reset();
  targetBody_ = nullptr;
  if (Controller* c = Controller::Main(); c && c->map.setTarget) c->map.setTarget(nullptr, nullptr);
}

bool VesselLink::SwitchVessel(int number) {
  Controller* c = Controller::Main();
  Vessel* v = VesselNumbered(number);
  if (!c || !v || v == Ref::mainVessel.get()) return false;
  if (v == targetVessel_.get()) targetVessel_.reset();
  c->SwitchVessel(v);
  // The next g-load would otherwise compare the velocities of two different vessels.
  lastVelocity_.reset();
  return Ref::mainVessel.get() == v;
}

void VesselLink::Translate(double x, double y) {
  if (x == 0 && y == 0) translation_.reset();
  else translation_ = Double3(x, y, 0);
}

int VesselLink::UseAll(const std::string& name) {
  Vessel* v = Ref::mainVessel.get();
  if (!v || !v->partsManager) return 0;
  std::vector<engine::Handle<Part>> named;
  for (Part* p : v->partsManager->parts)
    if (p && !p->destroyed() && p->partData && p->partData->name == name) named.emplace_back(p);
  int used = 0;
  // A use may change the vessel's parts (a separator): walk the handles taken before.
  for (auto& p : named)
    if (Part* part = p.get(); part && !part->destroyed()) {
      part->UsePart();
      ++used;
    }
  return used;
}

bool VesselLink::Warp(int phase) {
  Controller* controller = Controller::Main();
  if (!controller) return false;
  // An index past the fastest factor means the fastest: with 6 speeds, 9 becomes 5.
  const int target = std::min(phase, static_cast<int>(controller->warpSpeeds.size()) - 1);
  while (controller->timewarpPhase != target) {
    const int before = controller->timewarpPhase;
    if (before < target)
      controller->AccelerateTime();
    else
      controller->DecelerateTime();
    // A phase that does not move means the game refused; without this test the loop would not end.
    // Steps already taken stay.
    if (controller->timewarpPhase == before) return false;
  }
  return true;
}

bool VesselLink::WarpWithin(double seconds) {
  Controller* controller = Controller::Main();
  if (!controller || !std::isfinite(seconds)) return false;
  // The game ends a warp where the path comes down to a body's warp height, and a warp asked for
  // at that point would end in the same frame with the clock standing still, frame after frame.
  if (Vessel* v = Ref::mainVessel.get())
    for (const Orbit& segment : PathOf(*v))
      seconds = std::min(seconds, segment.stopTimeWarpTime - Controller::GlobalTime());
  const double frame = controller->engine().deltaTime();
  int phase = 0;
  // Takes the last factor whose frame still fits, given rising speeds: with a frame of 0.02 s and
  // 1 s left, 25 covers 0.5 s and fits, 100 would cover 2 s.
  while (phase + 1 < static_cast<int>(controller->warpSpeeds.size()) && controller->warpSpeeds[phase + 1] * frame <= seconds)
    ++phase;
  // Phase 0 is passed on too, which ends a running warp when nothing faster fits.
  Warp(phase);
  return phase > 0 && controller->timewarpPhase > 0;
}

// A root body has no parent to circle, so its parent stays empty and its orbit height and angle
// are 0.
std::optional<BodyReading> VesselLink::Body(const std::string& name) {
  Planet* body = AssetLoader::main ? AssetLoader::main->planets.Find(name) : nullptr;
  if (!body) return std::nullopt;
  BodyReading b;
  b.name = body->Name();
  if (body->parentBody) b.parent = body->parentBody->Name();
  b.radius = body->Radius();
  b.gravity = body->Gravity();
  b.mu = body->mass;
  b.soi = body->SOI;
  b.atmosphere = AtmosphereTop(*body);
  b.orbitHeight = body->parentBody ? body->OrbitHeight() : 0;
  const Double3 at = body->GetPosOut(Controller::GlobalTime());
  b.angle = body->parentBody ? std::atan2(at.y, at.x) * kDegrees : 0;
  b.angularSpeed = body->meanMotion * kDegrees;
  return b;
}

std::vector<TrajectorySegment> VesselLink::Trajectory() {
  Vessel* v = Ref::mainVessel.get();
  Planet* planet = v ? v->GetVesselPlanet() : nullptr;
  if (!planet) return {};
  std::vector<TrajectorySegment> out;
  for (const Orbit& o : PathOf(*v)) {
    // The list ends at the first segment that is not around a Planet and keeps those before it.
    const auto* body = dynamic_cast<const Planet*>(o.planet);
    if (!body) break;
    TrajectorySegment s;
    s.body = body->Name();
    s.start = o.timeIn;
    s.end = o.orbitEndTime;
    s.periapsis = o.periapsis - body->Radius();
    s.apoapsis = o.eccentricity < 1 ? o.apoapsis - body->Radius() : Orbit::kInfinity;
    s.exit = o.orbitType == Orbit::Type::Encounter ? "encounter" : o.orbitType == Orbit::Type::Escape ? "escape" : "none";
    out.push_back(std::move(s));
  }
  return out;
}

// The angle is in degrees, as in the sample Read takes for the ground below the vessel.
std::optional<double> VesselLink::Terrain(const std::string& name, double angle) {
  const Planet* body = AssetLoader::main ? AssetLoader::main->planets.Find(name) : nullptr;
  if (!body || !body->data.hasTerrain) return std::nullopt;
  return PlanetData::TerrainModule::GetTerrainSampleAtAngle(angle, *body);
}

}  // namespace apsis
