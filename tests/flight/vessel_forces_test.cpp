/*
 * Checks the forces a vessel feels, and the mass and resource bookkeeping behind them, against
 * values worked out by hand. The usual course is to build boxes with the fixture, set a velocity
 * or spin on the rigid body, call one force method directly and compare the result. Where modules
 * matter they go onto the part's node first, then Awake is called, and only then is the vessel
 * formed. Tables that build a vessel for each row destroy it and run a frame before the next row.
 * Static hooks and Ref flags that a test changes are put back by its end or by the fixture.
 */
#include <cmath>
#include <limits>
#include <memory>

#include "planets/asset_loader.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {
namespace {

class VesselForces : public VesselTest {
 protected:
  // Writes straight into the home planet's data. The tests expect the air to thin as density ×
  // e^(−curve × altitude / height), so a curve of 0 gives the same density at every altitude up to
  // the top.
  void Atmosphere(double height, double density, double curve) {
    auto& data = home.home->data;
    data.hasAtmosphere = true;
    data.ATMOSPHERE_DATA.PHYSICS.height = height;
    data.ATMOSPHERE_DATA.PHYSICS.density = density;
    data.ATMOSPHERE_DATA.PHYSICS.curve = curve;
  }
  // Two tanks one on the other, faces exposed as after launch.
  Vessel* TwoTanks(float mass = 1) {
    // The mass is that of one tank, so the vessel weighs twice as much. The drag surfaces are
    // worked out once both tanks are joined, which is what covers the faces between them.
    std::vector<Part*> parts = Stack(tank, 2, {0, 0}, mass);
    for (Part* p : parts) p->UpdateDragSurfaces();
    return Form(parts[0]);
  }
};

TEST_F(VesselForces, DragOfTwoStackedTanksMatchesTheHandValue) {
  Atmosphere(30000, 0.01, 2);
  Vessel* v = TwoTanks(100);
  Body(v).SetVelocity({0, -10});
  Vector2 force, point;
  const double R = home.home->Radius();
  // At sea level the density is 0.01; falling straight down only the lower tank's bottom (2 m)
  // meets the flow: F = |v|² ρ D = 100 × 0.01 × 2 upwards, at the lower tank's origin.
  ASSERT_TRUE(v->partsManager->GetDragForce(*home.home, {0, R, 0}, force, point));
  EXPECT_NEAR(force.x, 0, 1e-5);
  EXPECT_NEAR(force.y, 2.0, 1e-5);
  EXPECT_NEAR(point.x, 0, 1e-5);
  EXPECT_NEAR(point.y, 0, 1e-5);
  // Half way up the air is thinner by e^(−½·2).
  ASSERT_TRUE(v->partsManager->GetDragForce(*home.home, {0, R + 15000, 0}, force, point));
  EXPECT_NEAR(force.y, 2.0 * std::exp(-1.0), 1e-5);
  // Moving sideways in the vessel frame the two left faces (2 m each) meet the flow; the drag point
  // lies between them.
  Body(v).SetVelocity({-10, 0});
  ASSERT_TRUE(v->partsManager->GetDragForce(*home.home, {0, R, 0}, force, point));
  EXPECT_NEAR(force.x, 4.0, 1e-4);
  // The tank origins lie at y = 0 and y = 2 and both sides drag equally, so the mean is 1. The
  // middle of the 4 m side would be 2, which is not what is used.
  EXPECT_NEAR(point.y, 1.0, 1e-4);
}

TEST_F(VesselForces, DragTable) {
  struct Case {
    const char* name;
    bool atmosphere;
    double height, density;
    float speed;
    double altitude;  // above the radius
    bool coverAll;
    bool drags;
  };
  const Case cases[] = {
      {"no atmosphere", false, 30000, 0.01, 10, 0, false, false},
      {"density 0", true, 30000, 0, 10, 0, false, false},
      {"slower than 1 m/s", true, 30000, 0.01, 0.99f, 0, false, false},
      {"above the top", true, 30000, 0.01, 10, 30000.5, false, false},
      {"exactly at the top", true, 30000, 0.01, 10, 30000, false, true},
      {"every face covered", true, 30000, 0.01, 10, 0, true, false},
      {"atmosphere height 0", true, 0, 0.01, 10, 0, false, false},
      {"atmosphere height below 0", true, -1, 0.01, 10, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Atmosphere(c.height, c.density, 2);
    home.home->data.hasAtmosphere = c.atmosphere;
    Vessel* v = TwoTanks();
    // Clearing the lists by hand stands for a vessel whose faces are all covered, without having
    // to build parts around it.
    if (c.coverAll)
      for (Part* p : v->partsManager->parts) p->activeDragSurfaces.clear();
    Body(v).SetVelocity({0, -c.speed});
    Vector2 force{std::nanf(""), 0}, point;
    const bool drags =
        v->partsManager->GetDragForce(*home.home, {0, home.home->Radius() + c.altitude, 0}, force, point);
    EXPECT_EQ(drags, c.drags);
    if (drags) {
      // Only the row exactly at the top gets here: 10² × 0.01 × 2 m × e^(−2) is about 0.27 N. The
      // top itself still counts as air, half a metre higher does not.
      EXPECT_NEAR(force.y, 100 * 0.01 * 2 * std::exp(-2.0), 1e-5);
    }
    // Applying it never leaves a non-finite velocity behind.
    v->partsManager->ApplyDragForce(*home.home, {0, home.home->Radius() + c.altitude, 0});
    Frames(2);
    EXPECT_TRUE(std::isfinite(Body(v).GetVelocity().y));
    v->DestroyVessel();
    Frames(1);
  }
}

TEST_F(VesselForces, TheLoaderReportsAnAtmosphereWithoutHeight) {
  for (const char* height : {"0", "-1", "30000"}) {
    SCOPED_TRACE(height);
    apsis::testing::LogCapture log;
    AssetLoader loader;
    Planet planet;
    // The literals are split because a hex escape takes in every hex digit after it: joined up,
    // \x8F would swallow the BA of BASE_DATA and the A of ATMOSPHERE_DATA.
    planet.SetupData(PlanetData::FromJson(std::string("\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F" "{\"name\": \"Flat\", \"radius\": 1000, \"gravity\": 1}"
                                                      "\xE2\x97\x8F" "ATMOSPHERE_DATA" "\xE2\x97\x8F" "{\"PHYSICS\": {\"height\": ") +
                                          height + ", \"density\": 0.01, \"curve\": 2}}"),
                     loader);
    // Zero and negative heights must be logged, and the valid 30000 must stay silent, so a message
    // given for every atmosphere fails too.
    EXPECT_EQ(Logged(log, "atmosphere height"), std::string(height) != "30000");
  }
}

TEST_F(VesselForces, DragNeverReversesALightPartWithinOneStep) {
  Atmosphere(30000, 1, 0);  // dense air everywhere
  Vessel* v = TwoTanks(0.5f);
  Body(v).SetVelocity({0, -100});
  Vector2 force, point;
  ASSERT_TRUE(v->partsManager->GetDragForce(*home.home, {0, home.home->Radius(), 0}, force, point));
  // Unlimited it would be 100² × 2 = 20 000 N on 1 kg; one step may take at most m|v| = 100 N·s.
  EXPECT_NEAR(force.Length() * engine.fixedDeltaTime(), 1.0f * 100, 1e-2);
  // Without gravity drag is the only force left, so any upward velocity after the frame would come
  // from drag overshooting.
  Ref::noGravity = true;
  Origin({0, home.home->Radius() + 100, 0});
  Frames(1);
  EXPECT_LE(Body(v).GetVelocity().y, 1e-3);  // stopped at most, never sent upwards
  Ref::noGravity = false;
}

TEST_F(VesselForces, OneGravityStepIsMuOverRSquaredTimesTheStep) {
  Origin({0, home.home->Radius() + 1000, 0});
  Vessel* v = TwoTanks();
  Body(v).SetVelocity({0, 0});
  // Called directly instead of through a frame, so exactly one step of gravity is added to the
  // velocity.
  v->FixedUpdate();
  const double r = home.home->Radius() + 1000 + 2;  // centre of mass 2 m above the lower tank's origin
  // The planet's mass serves as μ as it stands, with no gravitational constant multiplied in.
  const double expected = home.home->mass / (r * r) * engine.fixedDeltaTime();
  EXPECT_NEAR(Body(v).GetVelocity().y, -expected, expected * 1e-6);
  EXPECT_NEAR(Body(v).GetVelocity().x, 0, 1e-9);
  Ref::noGravity = true;
  // With gravity off a second step must add nothing, so the velocity of the first step is expected
  // again.
  v->FixedUpdate();
  EXPECT_NEAR(Body(v).GetVelocity().y, -expected, expected * 1e-6);
  Ref::noGravity = false;
}

TEST_F(VesselForces, CentreOfMassOfTurnedAndMirroredParts) {
  struct Case {
    Orientation orientation;
    Vector2 turned;  // (0.5, 1.5) in the part's frame, turned and mirrored
  };
  // The part is mirrored first and then turned counterclockwise by z degrees. For {-1, -1, -270}
  // the point (0.5, 1.5) is mirrored to (-0.5, -1.5), and a turn of −270°, the same as +90°, takes
  // it to (1.5, -0.5).
  const Case cases[] = {{{1, 1, 0}, {0.5f, 1.5f}},
                        {{-1, 1, 0}, {-0.5f, 1.5f}},
                        {{1, 1, -90}, {1.5f, -0.5f}},
                        {{1, -1, -180}, {-0.5f, 1.5f}},
                        {{-1, -1, -270}, {1.5f, -0.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation.z);
    Part* base = Box(tank, {0, 0}, 1);
    Part* side = Box(tank, {0, 2}, 3, c.orientation);
    side->centerOfMass = {0.5f, 1.5f, 0};
    Part::Joint::Create({0, 2}, base, side, 1, 0, true);
    Vessel* v = Form(base);
    // Mean weighted by the masses 1 and 3. In the first row that is ((0, 1) + 3 × (0.5, 3.5)) / 4
    // = (0.375, 2.875).
    const Vector2 expected = (Vector2{0, 1} * 1 + (Vector2{0, 2} + c.turned) * 3) / 4;
    const engine::Vec2 got = Body(v).GetCenterOfMass();
    EXPECT_NEAR(got.x, expected.x, 1e-5);
    EXPECT_NEAR(got.y, expected.y, 1e-5);
    EXPECT_FLOAT_EQ(Body(v).GetMass(), 4);
    v->DestroyVessel();
    Frames(1);
  }
}

TEST_F(VesselForces, MassZeroKeepsThePreviousMassAndEverythingFinite) {
  Part* p = Box(tank, {0, 0}, 2);
  p->node()->AddComponent<TestTorque>()->torque = 10;
  p->node()->AddComponent<ControlModule>();
  p->Awake();
  Vessel* v = Form(p);
  ASSERT_FLOAT_EQ(Body(v).GetMass(), 2);
  p->SetMass(0);  // a tank bound to its content ran dry
  v->partsManager->UpdateCenterOfMass();
  EXPECT_FLOAT_EQ(Body(v).GetMass(), 2);
  EXPECT_FLOAT_EQ(Body(v).GetCenterOfMass().y, 1);
  Body(v).SetAngularVelocity(30);
  v->partsManager->ApplyTorqueForce(true, v->horizontalAxis, *v);
  EXPECT_TRUE(std::isfinite(Body(v).GetAngularVelocity()));
  // Nobody steers, so the spin is braked by torque / mass = 10 / 2 = 5 deg/s, from 30 to 25. This
  // shows that the kept mass of 2 is the divisor, not the part's 0.
  EXPECT_NEAR(Body(v).GetAngularVelocity(), 30 - 10.0f / 2, 1e-4);
}

TEST_F(VesselForces, TorqueTable) {
  engine::Node* menu = engine::Node::Create("Menu");
  MenuManager* messages = menu->AddComponent<MenuManager>();
  engine::Node* input = engine::Node::Create("Input");
  Ref::inputController = engine::Handle<InputController>(input->AddComponent<InputController>());

  struct Case {
    const char* name;
    float torque;
    bool control;
    bool main;
    float steering;
    float spin;      // deg/s before
    float axisBefore;
    float messageAlpha;
    float axis;      // after
    float spinAfter;
    bool refused;    // "无法控制" shown
  };
  // mass 2 kg, so a = torque / 2 deg/s per step
  const Case cases[] = {
      {"no torque keeps the axis", 0, true, true, 1, 30, 0.7f, 0, 0.7f, 30, false},
      {"steering", 10, true, true, 0.5f, 30, 0, 0, 0.5f, 30 - 5 * 0.5f, false},
      {"steering a vessel that is not the main one damps it", 10, true, false, 1, 2, 0, 0, 0.4f, 0, false},
      {"slow spin stops within the step", 10, true, true, 0, 2, 0, 0, 0.4f, 0, false},
      {"fast spin is braked by a", 10, true, true, 0, 30, 0, 0, 1, 25, false},
      {"fast spin the other way", 10, true, true, 0, -30, 0, 0, -1, -25, false},
      {"no control authority", 10, false, true, 1, 30, 0.7f, 0, 0, 30, true},
      {"no control while a message still shows", 10, false, true, 1, 30, 0.7f, 0.8f, 0, 30, false},
      {"no control, not steering", 10, false, true, 0, 30, 0.7f, 0, 0, 30, false},
  };
  // With a = 5 deg/s, an unsteered spin of 2 needs only 2 / 5 = 0.4 of the axis to stop within the
  // step, while 30 would need 6 and is held to 1, leaving 25. Without control authority the axis
  // goes to 0 and the spin is left alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Part* p = Box(tank, {0, 0}, 2);
    p->node()->AddComponent<TestTorque>()->torque = c.torque;
    if (c.control) p->node()->AddComponent<ControlModule>();
    p->Awake();
    Vessel* v = Form(p);
    EXPECT_EQ(v->controlAuthority, c.control);
    EXPECT_FLOAT_EQ(v->partsManager->torque, c.torque);
    // An empty handle makes the vessel not the main one; the steering input must then be ignored
    // and the spin damped.
    Ref::mainVessel = c.main ? engine::Handle<Vessel>(v) : engine::Handle<Vessel>();
    Ref::inputController->horizontalAxis = c.steering;
    // messageAlpha only chooses between two states: zero clears the earlier message, other values
    // leave it showing. The 0.8 itself is not set anywhere.
    MenuManager::ShowMsg("earlier", 10, true);
    if (c.messageAlpha == 0) MenuManager::ShowMsg("", 0, true);
    v->horizontalAxis = c.axisBefore;
    Body(v).SetAngularVelocity(c.spin);
    v->partsManager->ApplyTorqueForce(v->controlAuthority, v->horizontalAxis, *v);
    EXPECT_NEAR(v->horizontalAxis, c.axis, 1e-5);
    EXPECT_NEAR(Body(v).GetAngularVelocity(), c.spinAfter, 1e-4);
    // While the earlier message still shows, the refusal must not replace it, so the text is
    // compared and not just checked for being there.
    EXPECT_EQ(messages->messageText() == "无法控制", c.refused);
    v->DestroyVessel();
    Frames(1);
  }
}

TEST_F(VesselForces, ThrustPushesOnlyWithTheThrottleOpenAndShakesTheMainCamera) {
  std::vector<Part*> parts = Stack(tank, 2, {0, 0}, 1);
  auto* engineModule = parts[0]->node()->AddComponent<TestEngine>();
  engineModule->thrust = 100;
  parts[0]->Awake();
  Vessel* v = Form(parts[0]);
  ASSERT_EQ(v->partsManager->engineModules.size(), 1u);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  Ref::noGravity = true;
  // No torque module is fitted, so the first step leaves the axis as it is and the engine still
  // receives 0.3 in the second.
  v->horizontalAxis = 0.3f;
  v->SetThrottle(VesselThrottle::Make(false, 1));
  v->FixedUpdate();
  EXPECT_EQ(controller->cameraOffset, (Vector2{0, 0}));
  EXPECT_EQ(engineModule->lastGimbal, 0);  // not visited
  v->SetThrottle(VesselThrottle::Make(true, 1));
  v->FixedUpdate();
  EXPECT_FLOAT_EQ(engineModule->lastGimbal, 0.3f);  // last step's rotation command
  EXPECT_GT(controller->cameraOffset.Length(), 0);
  // Only the size of the shake is bounded: 100 of thrust × 1.5e-5 allows at most 0.0015, with a
  // little room for rounding.
  EXPECT_LE(controller->cameraOffset.Length(), 100 * 1.5e-5f + 1e-9f);
  Frames(2);  // at least one physics step
  EXPECT_GT(Body(v).GetVelocity().y, 0);
  Ref::noGravity = false;
}

TEST_F(VesselForces, ThrottleSettingAndItsDisplayText) {
  struct Case {
    float raw;
    const char* text;
  };
  // p = raw^1.6 × 100
  const Case cases[] = {{1, "100%"}, {0.65f, "50%"}, {0.25f, "10%"}, {0.2f, "7.6%"}, {0.0562f, "0.9%"},
                        {0.0133f, "0.1%"}, {0.005f, "0.1%"}, {0, "0%"}};
  // The text cuts digits off and does not round: 0.25 gives 10.88 and shows 10%, 0.0562 gives
  // 0.999 and shows 0.9%. From 10 up there are no decimals. Anything above zero shows at least
  // 0.1%, so 0.005, really about 0.02, does not look closed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(VesselThrottle(true, c.raw).PercentText(), c.text);
  }
  // The display hears of the main vessel's throttle only.
  static int shown;
  // Set again on each run, since a static keeps its count when the test is repeated in one
  // process.
  shown = 0;
  controller->display.showThrottle = [](const VesselThrottle&) { ++shown; };
  Vessel* v = Form(Box(tank, {0, 0}, 1));
  v->SetThrottle(VesselThrottle::Make(true, 0.5f));
  EXPECT_EQ(shown, 0);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  v->SetThrottle(VesselThrottle::Make(true, 0.5f));
  EXPECT_EQ(shown, 1);
  controller->display.showThrottle = nullptr;
}

// Resource groups whose destruction leaves them listed, as the resource code's may.
struct TestGroup : ResourceGroupKind {
  std::vector<struct TestTank*> tanks;
  double content = 1;
  int* destroyed = nullptr;
  Resource::Type GroupType() const override { return Resource::Type::Fuel; }
  bool Empty() const override { return content <= 0; }
  void TakeResource(double amount) override { content -= amount; }
  void DestroyGroup() override;
};
struct TestTank : Module, ResourceKind {
  TestGroup* group = nullptr;
  bool IsSorted() const override { return true; }
  Resource::Type ResourceType() const override { return Resource::Type::Fuel; }
  bool HasGroup() const override { return group != nullptr; }
};
// Unlinks the tanks so that the next filing sees them without a group. The group object itself
// stays alive, and the counter shows whether it was destroyed more than once.
void TestGroup::DestroyGroup() {
  for (TestTank* t : tanks) t->group = nullptr;
  ++*destroyed;
}

TEST_F(VesselForces, FilingDestroysEveryOldGroupOnceAndSpreadsRcsFuelOverFullGroups) {
  static std::vector<std::unique_ptr<TestGroup>> groups;
  static int destroyed;
  // The hook is static and shared with other tests, so the installed one is kept here and put back
  // at the end.
  const auto installed = PartsManager::createResourceGroup;
  groups.clear();
  destroyed = 0;
  // Makes one group for each tank and links the two, so three tanks give three groups. The static
  // vector owns them and the manager gets a plain pointer, which stays valid as the vector grows
  // because each group has its own allocation.
  PartsManager::createResourceGroup = [](PartsManager&, const std::vector<ResourceKind*>& all, std::size_t k) {
    auto g = std::make_unique<TestGroup>();
    g->destroyed = &destroyed;
    auto* tank = dynamic_cast<TestTank*>(all[k]);
    tank->group = g.get();
    g->tanks.push_back(tank);
    groups.push_back(std::move(g));
    return static_cast<ResourceGroupKind*>(groups.back().get());
  };
  std::vector<Part*> parts = Stack(tank, 3);
  for (Part* p : parts) {
    p->node()->AddComponent<TestTank>();
    p->Awake();
  }
  Vessel* v = Form(parts[0]);
  PartsManager& m = *v->partsManager;
  EXPECT_EQ(m.resourceGrups.size(), 3u);
  EXPECT_EQ(m.rcsFuel.size(), 3u);
  m.SortModules(m.GetModules(), *v);  // re-filing ends, with each old group destroyed once
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(m.resourceGrups.size(), 3u);
  // Forming the vessel made groups 0 to 2 and filing again made 3 to 5, so the current ones start
  // at index 3. With this one empty, the amount of 1 is split over the other two, 0.5 each.
  groups[3]->content = 0;
  EXPECT_TRUE(m.TakeFromAllFuelGrups(1));
  EXPECT_DOUBLE_EQ(groups[4]->content, 0.5);
  EXPECT_DOUBLE_EQ(groups[5]->content, 0.5);
  groups[4]->content = groups[5]->content = 0;
  EXPECT_FALSE(m.TakeFromAllFuelGrups(1));
  Ref::infiniteFuel = true;
  // Infinite fuel grants the request even though every current group is empty.
  EXPECT_TRUE(m.TakeFromAllFuelGrups(1));
  Ref::infiniteFuel = false;
  PartsManager::createResourceGroup = installed;
}

}  // namespace
}  // namespace apsis::test
