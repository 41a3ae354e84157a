// Vessel states: load distance, going on and off rails, moving along the chain of segments.
#include <cmath>

#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
// Uses x and y only and takes no root, so callers compare the result with a squared limit: (3, 4)
// gives 25, to be held against 5 * 5.
double SqrLength2(Double3 v) { return v.x * v.x + v.y * v.y; }
// Returns a reference, so the fallback is a static string that outlives the call. A null body and
// a body that is not a Planet both end there, because dynamic_cast gives null for each.
const std::string& BodyName(const OrbitBody* body) {
  static const std::string none;
  const auto* planet = dynamic_cast<const Planet*>(body);
  return planet ? planet->Name() : none;
}
bool Unloaded(Vessel::State s) { return s == Vessel::State::OnRailsUnloaded || s == Vessel::State::StationaryUnloaded; }
}  // namespace

// ------------------------------------------------------------------ frame

void Vessel::Update() {
  // The load check comes first so that the switch acts on the state it leaves: a vessel just
  // brought to real time runs UpdateRealTime in this same frame.
  CheckLoadDistance();
  switch (state) {
    case State::RealTime: UpdateRealTime(); break;
    case State::OnRails:
    case State::OnRailsUnloaded: UpdateOnRails(); break;
    default: break;
  }
}

void Vessel::CheckLoadDistance() {
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel) return;
  // The main vessel is not measured against itself. Here its rails state is only brought back in
  // line with time warp: OnRails without warp becomes real time, OnRailsUnloaded under warp
  // becomes loaded again.
  if (mainVessel == this) {
    if (!Ref::timeWarping && state == State::OnRails) {
      SetVesselState(ToState::ToRealTime);
      engine::LogInfo("Corrected");
    } else if (Ref::timeWarping && state == State::OnRailsUnloaded) {
      SetVesselState(ToState::ToTimewarping);
      engine::LogInfo("Corrected");
    }
    return;
  }
  // Positions are relative to each vessel's own planet, so the planets must match before the
  // distance means anything. Two vessels at the same coordinates around different bodies would
  // otherwise seem to touch.
  const bool near = GetVesselPlanet() == Controller::LoadedPlanet() &&
                    SqrLength2(GetGlobalPosition() - mainVessel->GetGlobalPosition()) < kLoadDistanceSqr;
  // Acts only when the state disagrees with the distance, so a vessel changes state on crossing
  // the limit and not on each frame after.
  if (near && Unloaded(state)) {
    SetVesselState(Ref::timeWarping ? ToState::ToTimewarping : ToState::ToRealTime);
  } else if (!near && !Unloaded(state)) {
    SetVesselState(ToState::ToUnloaded);
  }
}

void Vessel::SetVesselState(ToState toState) {
  engine::Node* body = RigidbodyNode();
  switch (toState) {
    case ToState::ToRealTime:
      // Leaves before any side effect. Running GoOffRails on a vessel already in real time would
      // place it anew and stop its spin.
      if (state == State::RealTime) return;
      // The terrain around the vessel is re-evaluated.
      if (Controller* controller = Controller::Main()) controller->AddTerrainDistance(5000);
      if (body) body->SetActive(true);
      // Runs while state still holds its old value and the chain and resting data are still
      // filled. GoOffRails reads the pose first and clears both at its end.
      GoOffRails();
      state = State::RealTime;
      return;
    case ToState::ToTimewarping:
      // An unloaded vessel already has its chain or resting place, so it just changes to the
      // loaded twin of its state. Only a vessel in real time needs GoOnRails to work one out.
      if (state == State::StationaryUnloaded) state = State::Stationary;
      else if (state == State::OnRailsUnloaded) state = State::OnRails;
      else if (state == State::RealTime) state = GoOnRails(Controller::LoadedPlanet(), true);
      if (body && state != State::RealTime) body->SetActive(true);
      break;
    case ToState::ToUnloaded:
      // Real time takes two steps: GoOnRails picks Stationary or OnRails, then the lines below
      // turn that into its unloaded twin. A vessel at rest goes RealTime, Stationary,
      // StationaryUnloaded.
      if (state == State::RealTime) state = GoOnRails(Controller::LoadedPlanet(), true);
      if (state == State::OnRails) state = State::OnRailsUnloaded;
      else if (state == State::Stationary) state = State::StationaryUnloaded;
      // The pose is left alone: the body keeps its place under the vessel's object, so the vessel
      // comes back where it left.
      if (body) body->SetActive(false);
      break;
  }
  node()->SetName(std::string("Vessel (") + StateName(state) + ")");
}

// Returns the loaded resting state without assigning it. Callers that may be unloaded ignore the
// result and set state themselves. pos is a copy, so stationaryData's own position can be passed
// in.
Vessel::State Vessel::GoStationary(Double3 pos, Planet* planet, const char* reason) {
  engine::LogInfo("{}", reason);
  stationaryData = {pos, planet};
  orbits.clear();
  return State::Stationary;
}

Vessel::State Vessel::GoOnRails(Planet* initialPlanet, bool reCenter) {
  // Recentring comes before the pose is read, so the position belongs to the recentred vessel.
  // Position and velocity are in turn read before the body becomes Static, as a static body
  // carries no motion.
  if (reCenter && partsManager) partsManager->ReCenter();
  const Double3 pos = GetGlobalPosition();
  const Double3 vel = GetGlobalVelocity();
  if (partsManager && partsManager->rb2d) partsManager->rb2d->SetBodyType(engine::Rigidbody::BodyType::Static);
  if (partsManager)
    for (EngineKind* engineModule : partsManager->engineModules) {
      // The throttle is dereferenced for each engine, so it must be set by the time a vessel with
      // engines goes on rails.
      engineModule->StopNozzle();
      engineModule->UpdateEngineThrottle(*throttle);
    }
  // Filled even when an orbit is found: UpdateOnRails falls back on this place and planet if the
  // chain is later lost.
  stationaryData = {pos, initialPlanet};
  // Each axis is tested alone, so the limit is a square and not a circle: a diagonal speed of up
  // to about 1.41 times kStationarySpeed still counts as rest.
  if (std::fabs(vel.x) < kStationarySpeed && std::fabs(vel.y) < kStationarySpeed)
    return GoStationary(pos, initialPlanet, "low vel");
  orbits = Orbit::CalculateOrbits(pos, vel, initialPlanet, Controller::GlobalTime());
  // The empty test must stay first, since front() on an empty chain is undefined. A NaN mean
  // motion marks an orbit whose positions could not be followed.
  if (orbits.empty() || std::isnan(orbits.front().meanMotion))
    return GoStationary(pos, initialPlanet, "Cannot orbit NaN, went stationary instead");
  CheckOrbitArchivments(orbits.front());
  return State::OnRails;
}

void Vessel::GoOffRails() {
  Controller* controller = Controller::Main();
  const Double3 pos = GetGlobalPosition();
  // The subtraction is done in double and only the small result is cut to float. At 5,000,000 m a
  // float moves in steps of 0.5 m, so 5,000,000.25 - 5,000,000 would lose its 0.25 if the terms
  // were converted first.
  const Double3 scenePosition = pos - Ref::positionOffset;
  if (const Planet* planet = Controller::LoadedPlanet()) {
    // Below the highest terrain plus 10 m, a scene that is moving is given a shift opposite to its
    // own velocity before the vessel is placed.
    const double reach = planet->Radius() + planet->maxTerrainHeight + 10;
    if (reach * reach > SqrLength2(pos) && SqrLength2(Ref::velocityOffset) > 0 && controller)
      controller->OffsetSceneVelocity({static_cast<float>(-Ref::velocityOffset.x), static_cast<float>(-Ref::velocityOffset.y)});
  }
  // Read after the shift above, which can change the offset. Taken earlier, the body would get a
  // velocity relative to the old one.
  const Double3 sceneVelocity = GetGlobalVelocity() - Ref::velocityOffset;
  node()->SetWorldPosition({static_cast<float>(scenePosition.x), static_cast<float>(scenePosition.y), 0});
  if (partsManager && partsManager->rb2d) {
    engine::Rigidbody& body = *partsManager->rb2d;
    // The body becomes Dynamic before it is given a velocity, which a static body does not take.
    // Spin is not kept on rails, so it restarts at zero.
    body.SetBodyType(engine::Rigidbody::BodyType::Dynamic);
    body.SetVelocity({static_cast<float>(sceneVelocity.x), static_cast<float>(sceneVelocity.y)});
    body.SetAngularVelocity(0);
  }
  UpdateEngineThrottles();
  orbits.clear();
  stationaryData = {};
}

// ------------------------------------------------------------------ real time

void Vessel::PassToBody(Planet* body, Double3 position, Double3 velocity) {
  // Takes a vessel straight from real time to unloaded rails around the new body. position and
  // velocity must already be relative to that body.
  if (partsManager) partsManager->ReCenter();
  if (partsManager && partsManager->rb2d) partsManager->rb2d->SetBodyType(engine::Rigidbody::BodyType::Static);
  if (engine::Node* rb = RigidbodyNode()) rb->SetActive(false);
  orbits = Orbit::CalculateOrbits(position, velocity, body, Controller::GlobalTime());
  if (orbits.empty()) {
    GoStationary(position, body, "Cannot orbit NaN, went stationary instead");
    state = State::StationaryUnloaded;
    return;
  }
  state = State::OnRailsUnloaded;
}

// True means the vessel carries on around the new body and the caller must read its position
// again. False means PassToBody has put it on unloaded rails, and the caller must stop. position
// and velocity are used only on that second path.
bool Vessel::ChangeSphereOfInfluence(Planet* body, Double3 position, Double3 velocity) {
  Controller* controller = Controller::Main();
  if (!IsMainVessel() || !controller) {
    PassToBody(body, position, velocity);
    return false;
  }
  // Every vessel in real time passes through rails for an instant and the scene moves to the new body.
  controller->EnterTimeWarpMode();
  EnterNextOrbit();
  controller->ExitTimeWarpMode();
  return true;
}

void Vessel::UpdateRealTime() {
  Controller* controller = Controller::Main();
  Planet* planet = Controller::LoadedPlanet();
  if (!controller || !planet || !partsManager || !partsManager->rb2d) return;
  Double3 pos = GetGlobalPosition();
  const double now = engine().time();
  // Runs about once a second of engine time: a check at 10.02 sets the next one for after 11.02.
  if (now > archivmentCheckTime) {
    archivmentCheckTime = now + 1;
    CheckForArchivments();
    // A vessel off rails has an empty chain, so a temporary orbit is built from its present motion
    // for the check.
    const Orbit shape(pos, GetGlobalVelocity(), planet);
    CheckOrbitArchivments(shape);
  }
  const double t = controller->globalTime;
  // A body without a parent cannot be left. At exactly the SOI radius neither this test nor the
  // one for satellites fires.
  if (planet->parentBody && SqrLength2(pos) > planet->SOI * planet->SOI) {
    AddArchivment(Milestone("已离开", planet->Name(), "引力圈"));
    if (!ChangeSphereOfInfluence(planet->parentBody, planet->GetPosOut(t) + pos, planet->GetVelOut(t) + GetGlobalVelocity()))
      return;
    pos = GetGlobalPosition();
  }
  for (Planet* satellite : planet->satellites) {
    // Subtracting the satellite's position gives the vessel's position around it: a vessel at
    // (1000, 50) with the satellite at (1000, 0) is at (0, 50). Leaving a body adds instead.
    const Double3 relative = pos - satellite->GetPosOut(t);
    if (SqrLength2(relative) >= satellite->SOI * satellite->SOI) continue;
    AddArchivment(Milestone("已进入", satellite->Name(), "引力圈"));
    ChangeSphereOfInfluence(satellite, relative, GetGlobalVelocity() - satellite->GetVelOut(t));
    // pos and planet belong to the old body after the change, so the loop ends here.
    return;
  }
}

// ------------------------------------------------------------------ rails

void Vessel::UpdateOnRails() {
  const double t = Controller::GlobalTime();
  if (orbits.empty()) {
    // Nothing to follow (a chain that could not be computed): hold still where the vessel is.
    GoStationary(stationaryData.posToPlane, stationaryData.planet ? stationaryData.planet : Controller::LoadedPlanet(),
                 "No trajectory to follow, went stationary instead");
    state = state == State::OnRails ? State::Stationary : State::StationaryUnloaded;
    return;
  }
  // At most one segment is passed per call. The chain comes back empty only when EnterNextOrbit
  // has already made the vessel stationary.
  if (orbits.front().orbitEndTime < t) {
    EnterNextOrbit();
    if (orbits.empty()) return;
  }
  Orbit& first = orbits.front();
  // The passes are looked at from 0.9 of a period before their time: with a time of 1000 and a
  // period of 100, from just after 910. The chain is rebuilt only if UpdatePass returns true.
  if (first.calculatePassesTime != Orbit::kInfinity && t > first.calculatePassesTime - 0.9 * first._period &&
      first.UpdatePass(t)) {
    orbits = Orbit::CalculateOrbits(std::move(orbits));
  }
  // The front is fetched again because the rebuild above can leave first pointing into the old
  // vector.
  const Double3 pos = orbits.front().GetPosOut(t);
  stationaryData.posToPlane = pos;  // the last place on the chain, should the chain be lost
  if (state == State::OnRails && !Ref::mapView) {
    const Double3 scene = pos - Ref::positionOffset;
    node()->SetWorldPosition({static_cast<float>(scene.x), static_cast<float>(scene.y), 0});
  }
  if (IsMainVessel()) return;
  // Below the ground (25 m under the terrain): gone. Only a vessel lower than the highest terrain
  // can be, so the terrain is sampled only there.
  const auto* body = dynamic_cast<const Planet*>(orbits.front().planet);
  if (!body) return;
  // With a radius of 1000 and terrain up to 40, radius is 975 and highest 1015. A vessel at 1020
  // leaves without a sample; one at 1000 over terrain of 30 is under 1005 and is destroyed.
  const double radius = body->Radius() - 25;
  const double distanceSqr = SqrLength2(pos);
  const double highest = radius + std::max(0.0, body->maxTerrainHeight);
  if (distanceSqr >= highest * highest) return;
  const double ground =
      radius + PlanetData::TerrainModule::GetTerrainSampleAtAngle(std::atan2(pos.y, pos.x) * 57.29577951308232, *body);
  if (distanceSqr < ground * ground) DestroyVessel();
}

void Vessel::EnterNextOrbit() {
  const double t = Controller::GlobalTime();
  if (orbits.empty()) return;
  // A copy, because the segment is erased from the chain below while its body and type are still
  // needed.
  Orbit first = orbits.front();
  if (first.orbitType == Orbit::Type::Escape) AddArchivment(Milestone("已离开", BodyName(first.planet), "引力圈."));
  if (first.orbitType == Orbit::Type::Encounter) AddArchivment(Milestone("已进入", BodyName(first.nextPlanet), "引力圈."));
  // The hand-off state, should the chain end with this segment.
  OrbitBody* next = first.orbitType == Orbit::Type::Escape ? first.planet->Parent() : first.nextPlanet;
  // Clamped to the segment's end: if it ended at 500 and the frame is at 520, the hand-off is
  // taken at 500, on the boundary. When the main vessel crosses before that end, the present time
  // is used.
  const double handOffTime = std::min(t, first.orbitEndTime);
  Double3 pos = first.GetPosOut(handOffTime), vel = first.GetVelOut(handOffTime);
  if (first.orbitType == Orbit::Type::Escape) {
    pos += first.planet->GetPosOut(handOffTime);
    vel += first.planet->GetVelOut(handOffTime);
  } else if (next) {
    pos -= next->GetPosOut(handOffTime);
    vel -= next->GetVelOut(handOffTime);
  }
  orbits.erase(orbits.begin());
  orbits = Orbit::CalculateOrbits(std::move(orbits));
  // The new chain starts at handOffTime and not at t, to match the moment pos and vel were taken.
  // An Eternal segment has no body to hand over to.
  if (orbits.empty() && next && first.orbitType != Orbit::Type::Eternal)
    orbits = Orbit::CalculateOrbits(pos, vel, next, handOffTime);
  if (orbits.empty()) {
    auto* planet = dynamic_cast<Planet*>(next);
    GoStationary(pos, planet, "The trajectory ends here: went stationary instead");
    state = Unloaded(state) ? State::StationaryUnloaded : State::Stationary;
    return;
  }
  // For the main vessel the scene has to follow to the body of the new first segment, so this
  // waits until the chain is replaced.
  if (IsMainVessel())
    if (Controller* controller = Controller::Main())
      controller->SwitchLocation(dynamic_cast<Planet*>(orbits.front().planet), GetGlobalPosition(), true, 0);
}

}  // namespace apsis
