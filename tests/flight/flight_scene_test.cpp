// The flight scene run headless: the floating origin and the moving frame keep every global
// position and velocity, the clock follows the physics and never runs back, time warp is refused
// and allowed as the player would expect, and the controlled vessel changes.
#include <cmath>

#include "core/menu_manager.hpp"
#include "engine/layers.hpp"
#include "flight_scene_fixture.hpp"
#include "orbit/orbit.hpp"

namespace apsis::test {
namespace {

using State = Vessel::State;

// Adds a MenuManager to the scene, so that the text the controller shows when it allows or refuses
// a warp can be read back through messages.
class FlightSceneTest : public FlightScene {
 protected:
  FlightSceneTest() {
    messages = engine::Node::Create("Menu")->AddComponent<MenuManager>();
  }
  // The tanks' rigid body at rest on nothing, far from the ground.
  Vessel* HighUp(Vector2 velocity) {
    // Gravity stays off after this call, and a test that needs weight must turn it on again. The
    // vessel is placed at Ref::positionOffset as MoveOrigin left it, which puts its bottom at
    // scene (0, 0).
    Ref::noGravity = true;
    MoveOrigin({0, home.home->Radius() + 50000, 0});
    return StackAt(Ref::positionOffset, 2, velocity);
  }
  void Remove(Vessel* v) {
    v->DestroyVessel();
    Steps(1);
  }
  // A two-tank vessel standing on the launch pad, settled.
  Vessel* OnPad() {
    MoveOrigin(Pad());
    // Starts 1 cm above the pad so that the boxes do not begin inside the ground; 60 steps of 0.02
    // s then give it 1.2 s to come to rest. Gravity must be on, which this helper does not see to.
    Vessel* v = StackAt(Pad() + Double3(0, 0.01, 0));
    Steps(60);
    return v;
  }
  MenuManager* messages = nullptr;
};

// The frame takes up velocity in steps of 50 m/s on each axis once the scene velocity passes 25
// m/s. At 80 m/s it takes 100 and leaves -20; at -74 it takes -50 and leaves -24; at exactly 25
// nothing moves. With terrain colliders loaded the frame goes to zero instead, and the vessel
// carries the full 1700 + 30 m/s itself.
TEST_F(FlightSceneTest, TheMovingFrameKeepsTheSceneSlowAndEveryGlobalVelocity) {
  struct Case {
    const char* name;
    Vector2 sceneVelocity;
    Double3 frameBefore;
    bool terrainColliders;
    Vector2 sceneAfter;
    Double3 frameAfter;
  };
  const Case cases[] = {
      {"drifting east", {30, 0}, {}, false, {-20, 0}, {50, 0, 0}},
      {"drifting west", {-74, 0}, {}, false, {-24, 0}, {-50, 0, 0}},
      {"fast east, slow down", {80, -26}, {}, false, {-20, 24}, {100, -50, 0}},
      {"inside the bounds", {25, -25}, {}, false, {25, -25}, {}},
      {"terrain colliders drop the frame", {30, 0}, {1700, 0, 0}, true, {1730, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vessel* v = HighUp(c.sceneVelocity);
    Ref::velocityOffset = c.frameBefore;
    // Replaces the controller's own question about the terrain, so that the case decides the
    // answer.
    controller->location.colliderChuncksLoaded = [&c] { return c.terrainColliders; };
    // Read after the frame is set, because the global velocity includes it: the last case starts
    // at 1730 m/s, not 30.
    const Double3 global = v->GetGlobalVelocity();
    Steps(1);
    const engine::Vec2 scene = Body(v).GetVelocity();
    EXPECT_NEAR(scene.x, c.sceneAfter.x, 1e-3);
    EXPECT_NEAR(scene.y, c.sceneAfter.y, 1e-3);
    // The frame is compared exactly since it holds whole steps of 50, while the body's velocity is
    // a float and needs a tolerance.
    EXPECT_EQ(Ref::velocityOffset.x, c.frameAfter.x);
    EXPECT_EQ(Ref::velocityOffset.y, c.frameAfter.y);
    EXPECT_LT(Distance(v->GetGlobalVelocity(), global), 1e-3);
    Remove(v);
    // The frame is shared state that would otherwise carry over into the next case's starting
    // velocity.
    Ref::velocityOffset = {};
  }
}

// The first step moves 50 m/s into the frame and leaves the body at -10 m/s. In 2 s the body
// drifts about 20 m back in the scene while the origin moves 100 m on, which adds up to the 80 m
// expected globally. Without the frame the body would end at 80 m, outside the 30 m bound.
TEST_F(FlightSceneTest, TheOriginTravelsWithTheFrameAndTheGlobalPathIsStraight) {
  Vessel* v = HighUp({40, 0});
  const Double3 start = v->GetGlobalPosition();
  Steps(100);  // 2 s at 40 m/s, with a frame step at the first
  EXPECT_EQ(Ref::velocityOffset.x, 50);
  EXPECT_NEAR(v->GetGlobalPosition().x - start.x, 80, 0.01);
  EXPECT_NEAR(v->GetGlobalPosition().y - start.y, 0, 0.01);
  // The scene itself stays near the origin.
  EXPECT_LT(std::fabs(Body(v).GetPosition().x), 30.f);
}

// The vessel starts 1001 m above the origin, past the 1000 m at which the origin follows. The jump
// is 2000 m, so the body lands at scene height 1001 - 2000 = -999, and its global height must not
// change.
TEST_F(FlightSceneTest, AnOriginJumpKeepsTheGlobalPositionAndTheGroundUnderTheVessel) {
  Ref::noGravity = true;
  MoveOrigin(Pad());
  Vessel* v = StackAt(Pad() + Double3(0, 1001, 0));
  ASSERT_GT(Body(v).GetPosition().y, 1000.f);
  const Double3 before = v->GetGlobalPosition();
  Steps(1);
  EXPECT_EQ(Ref::positionOffset.y, Pad().y + 2000);
  EXPECT_LT(Distance(v->GetGlobalPosition(), before), 1e-3);
  EXPECT_LT(Body(v).GetPosition().y, -990.f);
  const engine::Vec2 from = Body(v).GetWorldCenterOfMass();
  const uint32_t ground = 1u << engine::layers::FromName("Celestial Body");
  // The pad is now at scene height -2000, a little over 1001 m below the centre of mass, so a ray
  // of 1200 m reaches it. The mask leaves out the vessel's own boxes, which are on the Parts
  // layer.
  auto hit = engine::PhysicsSystem::Of(engine).RayCast(from, {0, -1}, 1200, ground);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y + Ref::positionOffset.y, Pad().y, 0.01);
}

// With no main vessel left to follow, the frame returns to zero and the debris must take the
// frame's velocity into its own body.
TEST_F(FlightSceneTest, LosingTheMainVesselKeepsTheDebrisOnItsGlobalPath) {
  Vessel* main = HighUp({1200, 0});
  Vessel* debris = StackAt(Ref::positionOffset + Double3(0, 20, 0), 1, {1200, 0}, false);
  Steps(2);
  // Makes sure the frame really carries most of the 1200 m/s; otherwise the debris would have
  // nothing to take over and the checks below would prove little.
  ASSERT_GT(Ref::velocityOffset.x, 1000);
  main->DestroyVessel();
  const Double3 position = debris->GetGlobalPosition();
  const Double3 velocity = debris->GetGlobalVelocity();
  Steps(50);  // one second
  EXPECT_EQ(Ref::velocityOffset.x, 0);
  EXPECT_LT(Distance(debris->GetGlobalVelocity(), velocity), 1e-3);
  EXPECT_NEAR(debris->GetGlobalPosition().x - position.x, velocity.x * 1.0, 0.05);
}

TEST_F(FlightSceneTest, StationaryVesselsStayWhereTheyAreWhenTheOriginMoves) {
  Vessel* landed = OnPad();
  const Double3 global = landed->GetGlobalPosition();
  // Warping from rest on the ground is what turns the landed vessel Stationary, the state this
  // test is about.
  controller->AccelerateTime();
  ASSERT_EQ(landed->state, State::Stationary);
  MoveOrigin(Ref::positionOffset + Double3(3000, -2000, 0));
  // Reads the node itself, not the vessel's global position, to show that the drawn object moved.
  // The origin goes by (3000, -2000), so the node must go by (-3000, 2000) in the scene.
  const engine::Vec3 drawn = landed->node()->worldPosition();
  EXPECT_NEAR(drawn.x + Ref::positionOffset.x, global.x, 0.01);
  EXPECT_NEAR(drawn.y + Ref::positionOffset.y, global.y, 0.01);
}

// Half a second would need 25 steps of 0.02 s, but the engine stops at its limit of five. The
// clock may then advance only 0.1 s, or orbits computed from it would run ahead of the bodies.
TEST_F(FlightSceneTest, TheClockFollowsThePhysicsStepsOnSlowFrames) {
  OnPad();
  const double before = controller->globalTime;
  engine.Frame(0.5);  // the engine takes at most five steps
  EXPECT_EQ(engine.stepsThisFrame(), engine.maxStepsPerFrame());
  EXPECT_NEAR(controller->globalTime - before, engine.maxStepsPerFrame() * double(engine.fixedDeltaTime()), 1e-9);
}

TEST_F(FlightSceneTest, AccelerateTimeRefusesAndAllowsAsTheSituationAsks) {
  struct Case {
    const char* name;
    bool onPad;
    double height;  // above the radius, in flight
    Vector2 push;   // scene velocity given just before the request
    bool engineOn;
    const char* refusal;  // null: allowed
  };
  const Case cases[] = {
      {"still on the pad", true, 0, {}, false, nullptr},
      {"on the pad at 0.06 m/s", true, 0, {0.06f, 0}, false, "在地面移动时无法进行时间加速"},
      {"below the warp height", false, 20000, {}, false, "不能在低于 30公里时进行时间加速"},
      {"engine burning", false, 40000, {}, true, "在加速状态下无法进行时间加速"},
      {"above the warp height", false, 40000, {}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Weight is needed on the pad for the tanks to settle, while in flight its absence keeps the
    // vessel at the height under test.
    Ref::noGravity = !c.onPad;
    Vessel* v = nullptr;
    if (c.onPad) {
      v = OnPad();
    } else {
      MoveOrigin({0, home.home->Radius() + c.height, 0});
      v = StackAt(Ref::positionOffset);
    }
    if (c.engineOn) {
      // The engine is added after the vessel was formed, so it has to be entered in the engine
      // list by hand.
      auto* burner = v->partsManager->parts.front()->node()->AddComponent<TestEngine>();
      v->partsManager->engineModules.push_back(burner);
      v->SetThrottle(VesselThrottle::Make(true, 0.5f));
    }
    // No step runs between this push and the request, so friction cannot slow the vessel below the
    // speed being tested.
    if (c.push.x != 0) Body(v).SetVelocity({c.push.x, c.push.y});
    MenuManager::ShowMsg("", 0, true);
    controller->AccelerateTime();
    EXPECT_EQ(Ref::timeWarping, c.refusal == nullptr);
    // Phase 1 is the first speed above normal, announced as 5x; a refusal must leave the phase at
    // 0.
    EXPECT_EQ(controller->timewarpPhase, c.refusal ? 0 : 1);
    EXPECT_EQ(messages->messageText(), c.refusal ? c.refusal : "5x 时间加速");
    // Also called after a refusal, where there is no warp to leave and the vessel must simply stay
    // in real time.
    controller->DecelerateTime();
    EXPECT_FALSE(Ref::timeWarping);
    EXPECT_EQ(v->state, State::RealTime);
    Remove(v);
  }
}

TEST_F(FlightSceneTest, TheWarpStopCutsTheFrameOnEverySegmentItReaches) {
  // Segments as a fast frame meets them: the first ends at 1000 s without a stop, the second comes
  // down to a moon's warp height at 1500 s.
  auto segment = [this](double in, double end, double stop) {
    // Each segment has the same path, because only its three times matter to the clock.
    Orbit o({home.home->Radius() + 100000, 0, 0}, {0, 1800, 0}, home.home);
    o.timeIn = in;
    o.orbitEndTime = end;
    o.stopTimeWarpTime = stop;
    return o;
  };
  struct Case {
    const char* name;
    double now, advance;
    std::vector<Orbit> chain;
    double next;
    bool stopped;
  };
  const double inf = Orbit::kInfinity;
  // The clock aims at now + advance and is cut at the first stop on a segment it gets to. In the
  // third case 16667 runs past the first segment's end at 1000, so the stop at 1500 on the second
  // counts. In the last case the stop at 1500 lies behind 2000, and returning it would turn the
  // clock back.
  const Case cases[] = {
      {"no stop ahead", 0, 16667, {segment(0, inf, inf)}, 16667, false},
      {"stop on the first segment", 0, 16667, {segment(0, inf, 700)}, 700, true},
      {"stop on the second segment", 0, 16667, {segment(0, 1000, inf), segment(1000, inf, 1500)}, 1500, true},
      {"second segment beyond the frame", 0, 900, {segment(0, 1000, inf), segment(1000, inf, 950)}, 900, false},
      {"a stop already passed holds the clock", 2000, 16667, {segment(0, inf, 1500)}, 2000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Orbit> chain = c.chain;
    bool stopped = false;
    EXPECT_EQ(Controller::NextGlobalTime(c.now, c.advance, chain, stopped), c.next);
    EXPECT_EQ(stopped, c.stopped);
  }
}

TEST_F(FlightSceneTest, AFastFallIntoTheMoonStopsWarpAtTheCrossingAndTheClockNeverRunsBack) {
  // Just outside the moon's sphere of influence, falling straight at it.
  const double t0 = 0;
  const Double3 moonPos = home.moon->GetPosOut(t0), moonVel = home.moon->GetVelOut(t0);
  // The vector points from the moon to the centre of the coordinates, so start lies on the moon's
  // far side at 1.02 times its sphere of influence. The vessel moves at 800 m/s towards the moon
  // relative to it, with 20 m/s sideways.
  const Double3 toMoon = (moonPos * -1.0).normalized2d();
  const Double3 start = moonPos - toMoon * (home.moon->SOI * 1.02);
  const Double3 velocity = moonVel + toMoon * 800.0 + Double3(-toMoon.y, toMoon.x, 0) * 20.0;
  Ref::noGravity = true;
  // StackAt narrows scene coordinates to float, so the origin is put within a kilometre of the
  // start on each axis to keep them small and precise.
  MoveOrigin({std::trunc(start.x / 1000) * 1000, std::trunc(start.y / 1000) * 1000, 0});
  Vessel* v = StackAt(start, 1, {static_cast<float>(velocity.x), static_cast<float>(velocity.y)});
  v->SetVesselState(Vessel::ToState::ToTimewarping);
  Ref::timeWarping = true;
  ASSERT_EQ(v->state, State::OnRails);
  ASSERT_GE(v->orbits.size(), 2u);
  ASSERT_EQ(v->orbits[0].orbitType, Orbit::Type::Encounter);
  // The stop belongs to the second orbit, the one around the moon. The checks here make sure that
  // a single frame would jump over both the encounter and this stop.
  const double crossing = v->orbits[1].stopTimeWarpTime;
  ASSERT_LT(crossing, v->orbits[0].timeIn + 16667);  // one frame at 1e6× passes it
  ASSERT_GT(crossing, v->orbits[0].orbitEndTime);
  controller->warpSpeeds = {1, 1000000};
  controller->timewarpPhase = 1;
  double last = controller->globalTime;
  for (int frame = 0; frame < 30; ++frame) {
    // At 1e6 times, the first frame asks for about 16667 s. Once it is cut at the crossing, warp
    // ends and the later frames run at normal speed.
    engine.Frame(1.0 / 60);
    EXPECT_GE(controller->globalTime, last);
    last = controller->globalTime;
    if (frame == 0) {
      EXPECT_EQ(controller->globalTime, crossing);
      EXPECT_FALSE(Ref::timeWarping);
      EXPECT_EQ(controller->timewarpPhase, 0);
      EXPECT_EQ(controller->loadedPlanet, home.moon);
      EXPECT_EQ(v->state, State::RealTime);
    }
  }
  // Global positions are now measured from the moon, the loaded planet. The 29 frames after the
  // stop last about 0.48 s, roughly 390 m at 800 m/s, hence the wide margin.
  const double height = v->GetGlobalPosition().magnitude2d() - home.moon->Radius();
  EXPECT_GT(height, 0);
  EXPECT_LT(std::fabs(height - home.moon->TimewarpHeight()), 1000);
}

TEST_F(FlightSceneTest, SwitchingToAVessel4KmAwayAndBack) {
  Ref::noGravity = true;
  Vessel* first = HighUp({});
  const Double3 firstPlace = first->GetGlobalPosition();
  // 4 km is inside the 5 km within which vessels stay loaded, yet far enough that the origin must
  // move when the player switches.
  Vessel* second = StackAt(firstPlace + Double3(4000, 0, 0), 1, {}, false);
  const Double3 secondPlace = second->GetGlobalPosition();
  Steps(2);
  ASSERT_EQ(second->state, State::RealTime);  // within 5 km
  controller->SwitchVessel(second);
  EXPECT_EQ(Ref::mainVessel.get(), second);
  EXPECT_EQ(second->state, State::RealTime);
  EXPECT_LT(Distance(Ref::positionOffset, secondPlace), 1000);
  Steps(2);
  EXPECT_EQ(first->state, State::RealTime);  // loaded again: still within 5 km
  EXPECT_LT(Distance(second->GetGlobalPosition(), secondPlace), 0.01);
  EXPECT_LT(Distance(first->GetGlobalPosition(), firstPlace), 0.01);
  controller->SwitchVessel(first);
  Steps(2);
  EXPECT_EQ(Ref::mainVessel.get(), first);
  EXPECT_LT(Distance(Ref::positionOffset, firstPlace), 1000);
  EXPECT_LT(Distance(first->GetGlobalPosition(), firstPlace), 0.01);
  EXPECT_LT(Distance(second->GetGlobalPosition(), secondPlace), 0.01);
  EXPECT_FALSE(first->throttle->throttleOn);
}

TEST_F(FlightSceneTest, SwitchingToAVesselOnTheMoonMovesTheSceneThereAndNearItEndsTimeWarp) {
  struct Case {
    const char* name;
    double height;  // of the moon vessel above the moon
    bool warping;
    State mainState;
    bool warpAfter;
  };
  // The moon's warp height is 10 km, so warp survives a switch to a vessel at 30 km but must end
  // for one at 5 km.
  const Case cases[] = {
      {"in normal flight", 30000, false, State::RealTime, false},
      {"far above the moon in time warp", 30000, true, State::OnRails, true},
      {"below the moon's warp height in time warp", 5000, true, State::RealTime, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref::noGravity = true;
    Vessel* here = HighUp({});
    // A vessel in a circular orbit around the moon, unloaded, made in place and put on rails there.
    const Double3 around(0, home.moon->Radius() + c.height, 0);
    const Double3 speed = testing::CircularVelocity(*home.moon, around);
    Vessel* away = StackAt(Ref::positionOffset + Double3(50, 0, 0), 1, {}, false);
    // The order matters: the vessel is unloaded first, then gets the moon orbit in place of
    // whatever path it had at home. The state is set directly so that no transition computes the
    // orbit again.
    away->SetVesselState(Vessel::ToState::ToUnloaded);
    away->orbits = Orbit::CalculateOrbits(around, speed, home.moon, controller->globalTime);
    away->state = State::OnRailsUnloaded;
    if (c.warping) {
      controller->timewarpPhase = 1;
      controller->EnterTimeWarpMode();
    }
    MenuManager::ShowMsg("", 0, true);
    controller->SwitchVessel(away);
    EXPECT_EQ(controller->loadedPlanet, home.moon);
    EXPECT_EQ(away->state, c.mainState);
    EXPECT_EQ(Ref::timeWarping, c.warpAfter);
    EXPECT_NE(here->state, State::RealTime);  // left behind, unloaded
    EXPECT_LT(Distance(away->GetGlobalPosition(), Ref::positionOffset), 1001);  // the origin snaps to kilometres
    if (c.warping && !c.warpAfter) {
      EXPECT_EQ(messages->messageText(), "不能在低于: 10 公里时进行时间加速");
    }
    // Back home for the next case.
    controller->timewarpPhase = 0;
    // Only the second case is still warping here. The planet is set back last, after both vessels
    // are gone, because HighUp measures its height from home for the next case.
    if (Ref::timeWarping) controller->ExitTimeWarpMode();
    away->DestroyVessel();
    here->DestroyVessel();
    Steps(1);
    controller->loadedPlanet = home.home;
  }
}

}  // namespace
}  // namespace apsis::test
