/*
 * Checks how a vessel moves between real time, rails, stationary and unloaded, and that its place
 * and velocity survive each change. The fixture tests put a vessel at a chosen global position,
 * switch it through the controller or SetVesselState, run frames and compare global values from
 * before and after. The scene keeps float coordinates relative to Ref::positionOffset while global
 * positions are doubles, so where the origin lies decides how exact a comparison can be. The last
 * test stands apart from the fixture: Fly builds its own engine, flies a rocket and returns its
 * track, and two tracks from one seed must match exactly.
 */
#include <cmath>
#include <limits>

#include "engine/random.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {
namespace {

using State = Vessel::State;
using ToState = Vessel::ToState;

class VesselStates : public VesselTest {
 protected:
  // A one-tank vessel whose centre of mass sits at `global` (the scene origin is put there).
  Vessel* At(Double3 global, Vector2 velocity, bool main = true) {
    // Built one unit below the origin, and lowered by the same unit again below, so that the
    // centre of mass rather than the part's node lands on `global`.
    Part* p = Box(tank, {0, -1}, 1);
    // A second vessel must not move the origin, as the main one already stands in that scene. It
    // therefore has to be placed after the main vessel, whose call sets the offset used here.
    if (main) Origin(global);
    // The subtraction is done in doubles before narrowing. At 345 km from the centre neighbouring
    // floats are about 0.03 m apart, so casting `global` itself would already miss the millimetre
    // checks.
    const Double3 scene = global - Ref::positionOffset;
    p->node()->SetLocalPosition({static_cast<float>(scene.x), static_cast<float>(scene.y - 1), 0});
    Vessel* v = Form(p, velocity);
    if (main) Ref::mainVessel = engine::Handle<Vessel>(v);
    return v;
  }
  static bool Finite(Double3 d) { return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z); }
  // In the orbital plane only; z is left out.
  static double Distance(Double3 a, Double3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST_F(VesselStates, TimeWarpPutsTheVesselOnItsConicAndBringsItBack) {
  const double r = home.home->Radius() + 100000;
  const Double3 start{0, r, 0};
  const Double3 velocity = testing::CircularVelocity(*home.home, start);
  Vessel* v = At(start, {static_cast<float>(velocity.x), static_cast<float>(velocity.y)});
  controller->EnterTimeWarpMode();
  ASSERT_EQ(v->state, State::OnRails);
  ASSERT_FALSE(v->orbits.empty());
  EXPECT_EQ(v->orbits.front().orbitType, Orbit::Type::Eternal);
  EXPECT_LT(Distance(v->GetGlobalPosition(), start), 0.01);
  // Around the orbit at 100×: a quarter of the period later it is a quarter turn on.
  controller->timewarpPhase = 3;
  // Taken before the loop, because the period belongs to the orbit segment and the loop needs one
  // fixed target time.
  const double quarter = v->orbits.front()._period / 4;
  while (controller->globalTime < quarter) Frames(1);
  const double angle = std::atan2(v->GetGlobalPosition().y, v->GetGlobalPosition().x);
  // The vessel starts straight above the centre, at π/2, and turns counterclockwise from global
  // time 0. At a quarter period this gives about π.
  const double expected = M_PI / 2 + 2 * M_PI * controller->globalTime / v->orbits.front()._period;
  // atan2 jumps from π to -π just where the quarter turn ends. An expected 3.15 comes back as
  // about -3.133, and remainder folds the difference of one whole turn to 0.
  EXPECT_NEAR(std::remainder(angle - expected, 2 * M_PI), 0, 1e-6);
  // The scene object follows the segment.
  const engine::Vec3 placed = v->node()->worldPosition();
  const Double3 global = v->GetGlobalPosition() - Ref::positionOffset;
  // The node's place is a float, and at some 400 km from the origin floats step by about 0.03 m,
  // hence 0.05 here against 0.01 for global positions.
  EXPECT_NEAR(placed.x, global.x, 0.05);
  EXPECT_NEAR(placed.y, global.y, 0.05);
  // Both are saved while the orbit segment still exists; leaving time warp empties `orbits`.
  const Double3 railsVelocity = v->GetGlobalVelocity();
  const Double3 railsPosition = v->GetGlobalPosition();
  controller->timewarpPhase = 0;
  // The floating origin keeps the scene near the vessel.
  Origin({std::trunc(railsPosition.x / 1000) * 1000, std::trunc(railsPosition.y / 1000) * 1000, 0});
  // Must follow the move of the origin. The vessel is now less than 1000 m from it on each axis,
  // where floats step by less than 0.0001 m, so the 0.01 m check after the return can hold.
  controller->ExitTimeWarpMode();
  EXPECT_EQ(v->state, State::RealTime);
  EXPECT_TRUE(v->orbits.empty());
  EXPECT_LT(Distance(v->GetGlobalPosition(), railsPosition), 0.01);
  EXPECT_LT(Distance(v->GetGlobalVelocity(), railsVelocity), 1e-3);
}

// Runs a table of speeds and distances through warp and back. The speed limit counts per axis:
// 0.29 and -0.29 m/s make 0.41 m/s together and still end Stationary, while 0.31 on one axis is
// enough for rails. Loading turns on the 5 km between the vessels, with or without warp.
TEST_F(VesselStates, StateTransitions) {
  struct Case {
    const char* name;
    Vector2 velocity;
    double otherDistance;  // of a second vessel; 0 for none
    bool warp;
    // Expected after three frames. otherState is a mere filler where otherDistance is 0, since no
    // second vessel is made then.
    State mainState, otherState;
  };
  const Case cases[] = {
      {"warp with orbital speed", {2000, 0}, 0, true, State::OnRails, State::RealTime},
      {"warp slower than 0.3 m/s in both axes", {0.29f, -0.29f}, 0, true, State::Stationary, State::RealTime},
      {"warp at 0.3 m/s sideways", {0.31f, 0}, 0, true, State::OnRails, State::RealTime},
      {"other vessel 4.9 km away", {0, 0}, 4900, false, State::RealTime, State::RealTime},
      {"other vessel 5.1 km away", {0, 0}, 5100, false, State::RealTime, State::StationaryUnloaded},
      {"other vessel 4.9 km away, warp", {0, 0}, 4900, true, State::Stationary, State::Stationary},
      {"other vessel 5.1 km away, warp", {0, 0}, 5100, true, State::Stationary, State::StationaryUnloaded},
  };
  Ref::noGravity = true;  // both hang where they are while real time runs
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Double3 start{0, home.home->Radius() + 50000, 0};
    Vessel* main = At(start, c.velocity);
    Vessel* other = nullptr;
    // Offset sideways at the same height, so the distance between the two is the table's number
    // itself.
    if (c.otherDistance > 0) other = At(start + Double3(c.otherDistance, 0, 0), {0, 0}, false);
    if (c.warp) controller->EnterTimeWarpMode();
    Frames(3);
    EXPECT_EQ(main->state, c.mainState);
    if (other) {
      EXPECT_EQ(other->state, c.otherState);
    }
    if (c.mainState == State::Stationary) {
      // Exactly zero, also for the case that went into warp at 0.29 m/s: the small drift is
      // dropped, not kept for later.
      EXPECT_EQ(main->GetGlobalVelocity().magnitude2d(), 0);
      EXPECT_LT(Distance(main->GetGlobalPosition(), start), 1e-3);
    }
    // Also called for the cases that never entered warp, where the states must come out the same
    // as before.
    controller->ExitTimeWarpMode();
    Frames(2);
    EXPECT_EQ(main->state, State::RealTime);
    if (other) {
      EXPECT_EQ(other->state, c.otherDistance < 5000 ? State::RealTime : State::StationaryUnloaded);
      // Both vessels go before the next case, so that its distances are between its own pair.
      other->DestroyVessel();
    }
    main->DestroyVessel();
    Frames(1);
  }
  Ref::noGravity = false;
}

TEST_F(VesselStates, AnUnloadedVesselComesBackWithinAMillimetreWhereItWas) {
  Ref::noGravity = true;
  const Double3 start{0, home.home->Radius() + 50000, 0};
  Vessel* main = At(start, {0, 0});
  // A turned two-tank vessel 3 km away whose centre of mass is off its first part.
  Part* a = Box(tank, {3000, 0}, 1);
  Part* b = Box(tank, {3000, 2}, 5);
  // The joint and the turn below put the second tank away from the centre of mass in both axes, so
  // a return that loses the rotation or restores the wrong reference point shows up in its
  // position.
  Part::Joint::Create({0, 2}, a, b, 1, 0, true);
  Vessel* other = Form(a);
  Body(other).SetRotation(30);
  Frames(1);
  const Double3 before = other->GetGlobalPosition();
  // The vessel's own position would not reveal a lost rotation; this part's place does. The same
  // pointer is read after the reload, so unloading has to keep the part objects.
  const engine::Vec3 partBefore = b->node()->worldPosition();
  // Forced by hand at 3 km, inside the 5 km load distance, which is why plain frames are enough to
  // bring it back.
  other->SetVesselState(ToState::ToUnloaded);
  EXPECT_EQ(other->state, State::StationaryUnloaded);
  EXPECT_FALSE(other->RigidbodyNode()->activeSelf());
  EXPECT_EQ(other->node()->name(), "Vessel (StationaryUnloaded)");
  Frames(5);  // within load distance: back to real time
  EXPECT_EQ(other->state, State::RealTime);
  EXPECT_LT(Distance(other->GetGlobalPosition(), before), 1e-3);
  const engine::Vec3 partAfter = b->node()->worldPosition();
  EXPECT_NEAR(partAfter.x, partBefore.x, 1e-3);
  EXPECT_NEAR(partAfter.y, partBefore.y, 1e-3);
  EXPECT_EQ(main->state, State::RealTime);
  Ref::noGravity = false;
}

TEST_F(VesselStates, BadStateVectorsEndStationaryOrOnTheRightConicNeverNaN) {
  const double r = home.home->Radius() + 30000;  // 345 km from the centre
  struct Case {
    const char* name;
    Double3 velocity;
    bool nan;
  };
  const Case cases[] = {
      {"NaN velocity", {0, 0, 0}, true},
      {"exactly radial, rising", {0, 300, 0}, false},
      {"exactly radial, falling", {0, -300, 0}, false},
      {"nearly radial, 1e-6 m/s sideways", {1e-6, 300, 0}, false},
      {"nearly radial, 1e-5 m/s sideways", {1e-5, 300, 0}, false},
      {"nearly radial, 0.01 m/s sideways", {0.01, 300, 0}, false},
      {"nearly radial, 0.03 m/s sideways", {0.03, 300, 0}, false},
      {"nearly radial, 0.1 m/s sideways", {0.1, 300, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The velocity comes from the moving frame while the body rests in it. The bad numbers thus
    // reach the conversion to an orbit without being put on the physics body.
    Ref::velocityOffset = c.nan ? Double3(std::nan(""), 0, 0) : c.velocity;
    const Double3 start{0, r, 0};
    Vessel* v = At(start, {0, 0});
    // Switches this one vessel directly instead of through EnterTimeWarpMode. Either outcome is
    // accepted below, as the point is that it is finite and in the right place.
    v->SetVesselState(ToState::ToTimewarping);
    Ref::velocityOffset = {};
    ASSERT_TRUE(v->state == State::Stationary || v->state == State::OnRails) << StateName(v->state);
    // Wherever it went, it starts where it was and with the velocity it had.
    EXPECT_TRUE(Finite(v->GetGlobalPosition()));
    EXPECT_TRUE(Finite(v->GetGlobalVelocity()));
    EXPECT_LT(Distance(v->GetGlobalPosition(), start), 1.0);
    // Only rails keep the velocity. A stationary vessel reads zero, which would be 300 m/s off in
    // the radial cases.
    if (v->state == State::OnRails) {
      EXPECT_LT(Distance(v->GetGlobalVelocity(), c.velocity), 1e-2);
    }
    // A few warped frames later it is still a number.
    controller->timewarpPhase = 2;
    Frames(30);
    controller->timewarpPhase = 0;
    if (v->node()) {
      EXPECT_TRUE(Finite(v->GetGlobalPosition()));
    }
    v->DestroyVessel();
    Frames(1);
  }
}

TEST_F(VesselStates, ALostChainLeavesTheVesselStationaryWhereItWasWithALoggedLine) {
  apsis::testing::LogCapture log;
  const double r = home.home->Radius() + 100000;
  const Double3 start{0, r, 0};
  const Double3 velocity = testing::CircularVelocity(*home.home, start);
  Vessel* v = At(start, {static_cast<float>(velocity.x), static_cast<float>(velocity.y)});
  controller->EnterTimeWarpMode();
  ASSERT_EQ(v->state, State::OnRails);
  controller->timewarpPhase = 2;
  Frames(10);
  // Read before the chain is cleared, since a vessel on rails gets its position from that chain.
  const Double3 last = v->GetGlobalPosition();
  v->orbits.clear();  // as a chain that could not be extended
  Frames(1);
  EXPECT_EQ(v->state, State::Stationary);
  EXPECT_TRUE(Logged(log, "went stationary"));
  // Allows two frames of travel at 5 game seconds per real second: at 1000 m/s that is 2 · 1000 ·
  // 5 / 60, about 167 m.
  EXPECT_LT(Distance(v->GetGlobalPosition(), last), 2 * velocity.magnitude2d() * 5 / 60.0);
  EXPECT_TRUE(Finite(v->GetGlobalPosition()));
  controller->timewarpPhase = 0;
}

TEST_F(VesselStates, AVesselOtherThanTheMainOneBelowTheGroundIsDestroyedOnRails) {
  const Double3 high{0, home.home->Radius() + 40000, 0};
  // With no velocity it turns Stationary in warp, so it stays up while the other one comes down.
  Vessel* main = At(high, {0, 0});
  // Falling straight onto the body from 1 km up, 2 km from the main vessel (loaded on rails).
  Vessel* falling = At(high + Double3(2000, 0, 0), {0, -400}, false);
  // The handle turns empty when the vessel is destroyed, so the loop can watch for that without
  // touching a dead pointer.
  engine::Handle<Vessel> watch(falling);
  controller->EnterTimeWarpMode();
  ASSERT_EQ(falling->state, State::OnRails);
  controller->timewarpPhase = 3;
  // 40 km at 400 m/s or faster takes at most 100 game seconds, some 60 frames at 100×, so 200
  // frames leave ample room.
  for (int i = 0; i < 200 && watch; ++i) Frames(1);
  EXPECT_FALSE(watch);
  EXPECT_EQ(controller->vessels.size(), 1u);
  EXPECT_TRUE(Ref::mainVessel);
  (void)main;
}

// The same inputs give the same flight bit for bit: a thrusting, turning rocket through the air.
std::vector<double> Fly(uint64_t seed) {
  // Engine, bodies and parts are new in each call. What outlives a call is static, so Ref and the
  // random generator are set here before the flight starts.
  engine::Engine engine;
  testing::HomeSystem home;
  auto& air = home.home->data;
  air.hasAtmosphere = true;
  air.ATMOSPHERE_DATA.PHYSICS = {30000, 0.005, 3};
  engine::Node* cn = engine::Node::Create("Controller");
  Controller* controller = cn->AddComponent<Controller>();
  controller->loadedPlanet = home.home;
  controller->startAdress = "Home";
  Ref::controller = engine::Handle<Controller>(controller);
  Ref::positionOffset = {0, home.home->Radius() + 10, 0};
  Ref::velocityOffset = {};  // the moving frame follows the rocket
  engine::Random::Game().Seed(seed);
  const PartData tank = BoxPart("Tank", 2, 2);
  std::vector<Part*> parts;
  for (int i = 0; i < 6; ++i) {
    engine::Node* n = engine::Node::Create("Tank");
    n->SetLocalPosition({0, 2.0f * static_cast<float>(i), 0});
    Part* p = n->AddComponent<Part>();
    p->partData = &tank;
    p->mass = 1;
    p->centerOfMass = {0.1f, 1, 0};
    if (i == 0) {
      n->AddComponent<TestEngine>()->thrust = 150;
      n->AddComponent<TestTorque>()->torque = 20;
      n->AddComponent<ControlModule>();
      // Called by hand because the modules joined the node after the part did.
      p->Awake();
    }
    if (i > 0) Part::Joint::Create({0, 2}, parts.back(), p, 1, 0, true);
    parts.push_back(p);
  }
  // A loop of its own, run once the whole stack is joined.
  for (Part* p : parts) p->UpdateDragSurfaces();
  Vessel* v = Vessel::CreateVessel(parts[0], {3, 20}, 5, VesselThrottle::Make(true, 1), {}, nullptr);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  std::vector<double> track;
  for (int frame = 0; frame < 300; ++frame) {
    engine.Frame(1.0 / 60);
    const Double3 p = v->GetGlobalPosition();
    // Four values a frame, so value i belongs to frame i / 4; the second of each four is the
    // height.
    track.insert(track.end(), {p.x, p.y, controller->cameraOffset.x, v->partsManager->rb2d->GetRotation()});
  }
  // Ref must let go of the controller and vessel before the local engine that owns their nodes
  // ends with this function.
  Ref::controller = {};
  Ref::mainVessel = {};
  Ref::positionOffset = {};
  Ref::velocityOffset = {};
  return track;
}

// Has no fixture, so it registers the component types and part hooks itself before the first
// flight. The comparison is exact and stops at the earliest differing value; a NaN would fail too,
// as it never equals itself.
TEST(VesselDeterminism, TheSameFlightTwiceIsTheSameBitForBit) {
  app::RegisterComponentTypes();
  Vessel::InstallPartHooks();
  const std::vector<double> first = Fly(7), second = Fly(7);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "at value " << i;
  // 300 frames give 1200 values, so size - 3 is index 1197, the last height, and index 1 is the
  // first. Without this, two rockets that never left the ground would pass.
  EXPECT_GT(first[first.size() - 3], first[1] + 10);  // it did fly
}

}  // namespace
}  // namespace apsis::test
