/*
 * Flies whole designs at full throttle, one physics step at a time, and compares the outcome with
 * figures worked out separately: the rocket equation, the build grid's stage statistics and the
 * fuel left in each resource group. Each test finds its parts by name, lights an engine with
 * OnPartUsed, sets the vessel's throttle and only then steps. Speed alone cannot match the ideal
 * figures, so what gravity and drag took is summed along the way and added back.
 */
#include <cmath>
#include <memory>

#include "buildscene/part_grid.hpp"

#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "flight/modules/move_module.hpp"
#include "shipped_vessel_fixture.hpp"

namespace apsis::test {
namespace {

class RocketFlight : public ShippedVesselTest {};

TEST_F(RocketFlight, TheTwoStageOrbiterRisesFor20SecondsBurningWhatItsDataSays) {
  Vessel* v = LaunchOne(Shipped("Two-Stage Orbiter"));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->partsManager->parts.size(), 7u);
  EngineModule* titan = EngineOf(Find(v, "Engine Titan"));
  EngineModule* kestrel = EngineOf(Find(v, "Engine Kestrel"));
  Part* lower = Find(v, "Fuel Tank 6x9");
  Part* upper = Find(v, "Fuel Tank 4x4");
  ASSERT_TRUE(titan && kestrel && lower && upper);
  EXPECT_NE(GroupOf(lower), GroupOf(upper));  // the separator lets no fuel through
  // The upper engine sits on the separator: its interstage is shown and it cannot start.
  EXPECT_TRUE(kestrel->IsCovered());
  kestrel->ToggleEngine(false);
  EXPECT_FALSE(kestrel->engineOn.boolValue);
  titan->OnPartUsed();
  ASSERT_TRUE(titan->engineOn.boolValue);
  v->SetThrottle(VesselThrottle::Make(true, 1));

  const double dt = engine.fixedDeltaTime();
  // The planet's mass field serves directly as the gravitational parameter, so no constant is
  // multiplied in below.
  const double mu = home.home->mass;
  const float consumption = titan->consumption.floatValue();
  const double ve = titan->thrust / consumption;  // exhaust velocity: thrust per unit of fuel a second
  const double m0 = Body(v).GetMass();
  const double fuel0 = GroupOf(lower)->resourceAmount;
  const double upper0 = GroupOf(upper)->resourceAmount;
  // What gravity and drag took, step by step.
  double lost = 0;
  const int steps = static_cast<int>(std::lround(20 / dt));
  for (int i = 0; i < steps; ++i) {
    // The position is read before the step, so each step is charged with the gravity and drag at
    // its start. The small error this leaves is covered by the 2% tolerance at the end.
    const Double3 p = v->GetGlobalPosition();
    const double r2 = p.x * p.x + p.y * p.y;
    lost += mu / r2 * dt;
    Vector2 drag, at;
    // Drag comes as a force, so it is divided by the mass to give a loss of speed. The mass is
    // read anew each step because it shrinks as fuel burns.
    if (v->partsManager->GetDragForce(*home.home, p, drag, at)) lost += drag.Length() / Body(v).GetMass() * dt;
    Steps(1);
  }
  const double burned = fuel0 - GroupOf(lower)->resourceAmount;
  EXPECT_NEAR(burned, consumption * 20.0, consumption * 20.0 * 0.02);
  // The upper tank is in another group, so its content must be exactly the same, with no
  // tolerance.
  EXPECT_DOUBLE_EQ(GroupOf(upper)->resourceAmount, upper0);
  const double m1 = Body(v).GetMass();
  EXPECT_NEAR(m0 - m1, burned, 1e-3);  // the tank's mass follows its content
  // The rocket equation: a mass ratio m0 / m1 of 2 gives ln 2, about 0.693 times the exhaust
  // velocity. This is the speed the burn would give with no losses, so it is compared with the
  // speed reached plus the losses.
  const double rocket = ve * std::log(m0 / m1);
  const Double3 vel = v->GetGlobalVelocity();
  const double gained = std::sqrt(vel.x * vel.x + vel.y * vel.y) + lost;
  EXPECT_NEAR(gained, rocket, rocket * 0.02);
  const double height = std::sqrt(v->GetGlobalPosition().magnitude2d() * v->GetGlobalPosition().magnitude2d()) -
                        home.home->Radius();
  EXPECT_GT(height, 1000);  // well off the pad
  EXPECT_GT(vel.y, 50);
  EXPECT_TRUE(titan->soundOn());
}

TEST_F(RocketFlight, TheFirstStagesDeltaVInTheBuildStatisticsIsWhatItsFlightSpends) {
  const Blueprint design = Shipped("Two-Stage Orbiter");
  // The design in a build grid, as the build scene holds it (icons show the interstage covers).
  PartGrid* grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
  PartGrid::PartList placed;
  for (PlacedPart& p : PlacedPartSave::FromSave(design.parts, Lookup()))
    placed.push_back(std::make_shared<PlacedPart>(std::move(p)));
  grid->LoadBuild(placed, {});
  const std::vector<PartGrid::StageStats> stages = grid->GetStages();
  ASSERT_FALSE(stages.empty());
  const PartGrid::StageStats& first = stages.front();
  EXPECT_FLOAT_EQ(grid->GetThrust(), first.thrust);  // the upper engine is covered and does not count
  EXPECT_TRUE(grid->HasControlAuthority());
  ASSERT_GT(first.deltaV, 0);

  // Without drag, gravity is the only loss left to add back before comparing with the predicted
  // delta-v.
  Ref::noDrag = true;
  Vessel* v = LaunchOne(design);
  ASSERT_NE(v, nullptr);
  EngineModule* titan = EngineOf(Find(v, "Engine Titan"));
  EXPECT_FLOAT_EQ(first.thrust, titan->thrust);
  EXPECT_NEAR(first.mass, Body(v).GetMass(), 1e-3);
  titan->OnPartUsed();
  v->SetThrottle(VesselThrottle::Make(true, 1));
  const double dt = engine.fixedDeltaTime();
  double gravity = 0;
  int steps = 0;
  // The step limit ends the loop even if the engine never switches off; the check on engineOn
  // below then fails instead of the test hanging.
  while (titan->engineOn.boolValue && steps < 10000) {
    const Double3 p = v->GetGlobalPosition();
    gravity += home.home->mass / (p.x * p.x + p.y * p.y) * dt;
    Steps(1);
    ++steps;
  }
  // The switch is static, so leaving it on would carry flight without drag into later tests.
  Ref::noDrag = false;
  EXPECT_FALSE(titan->engineOn.boolValue);  // its tank ran dry and switched it off
  EXPECT_NEAR(GroupOf(Find(v, "Fuel Tank 6x9"))->resourceAmount, 0, 1e-6);
  const Double3 vel = v->GetGlobalVelocity();
  const double spent = std::sqrt(vel.x * vel.x + vel.y * vel.y) + gravity;
  // Tolerance is relative: a predicted 2000 allows 40 either way.
  EXPECT_NEAR(spent, first.deltaV, first.deltaV * 0.02);
}

TEST_F(RocketFlight, OfTwoBoostersOnlyTheLitOneBurnsItsFuel) {
  Vessel* v = LaunchOne(Design({At("Probe Core", {0, 4}), At("Fuel Tank 4x4", {0, 0}), At("Solid Booster", {3, -1}),
                                At("Solid Booster", {-3, -1})}));
  ASSERT_NE(v, nullptr);
  // Find counts matches in the vessel's part order. Which side each booster is on does not matter,
  // only that the two indices give different parts.
  Part* lit = Find(v, "Solid Booster", 0);
  Part* other = Find(v, "Solid Booster", 1);
  ASSERT_TRUE(lit && other);
  EXPECT_EQ(lit->GetModule<ResourceModule>()->resourceType, Resource::Type::SolidFuel);
  // Both boosters are the same kind of part, so the unlit one's content also serves as the
  // starting amount of the lit one.
  const double full = GroupOf(other)->resourceAmount;
  ASSERT_GT(full, 0);
  EngineOf(lit)->OnPartUsed();
  ASSERT_TRUE(EngineOf(lit)->engineOn.boolValue);
  v->SetThrottle(VesselThrottle::Make(true, 1));
  Steps(100);
  EXPECT_LT(GroupOf(lit)->resourceAmount, full);
  EXPECT_DOUBLE_EQ(GroupOf(other)->resourceAmount, full);
  Part* core = Find(v, "Fuel Tank 4x4");
  // The tank between them holds another resource than the boosters' SolidFuel, so its group must
  // still equal its full space.
  EXPECT_DOUBLE_EQ(GroupOf(core)->resourceAmount, core->GetModule<ResourceModule>()->resourceSpace);
}

TEST_F(RocketFlight, TheFlameSpreadsOnTheGroundNotOnItsOwnEngine) {
  Ref::noGravity = true;
  Vessel* v = LaunchOne(Shipped("Sounding Rocket"));
  ASSERT_NE(v, nullptr);
  Part* sparkPart = Find(v, "Engine Spark");
  EngineModule* spark = EngineOf(sparkPart);
  spark->OnPartUsed();
  v->SetThrottle(VesselThrottle::Make(true, 1));
  Ref::mainVesselTerrainHeight = 10;
  Steps(2);
  EXPECT_FALSE(spark->flameDeflected());  // nothing below: the ray starts inside its own collider and ignores it
  engine::Node* ground = engine::Node::Create("Ground");
  ground->SetLayer(engine::layers::FromName("Celestial Body"));
  const engine::Vec3 nozzle = sparkPart->node()->worldPosition();
  // The box is 1 high and centred 2.5 below the nozzle, so its top is at -2.5 + 0.5 = -2.0. The
  // position is taken from the nozzle's place now, after the first two steps have moved it.
  ground->SetLocalPosition({nozzle.x, nozzle.y - 2.5f, 0});
  auto* box = ground->AddComponent<engine::BoxCollider>();
  box->SetSize({50, 1});
  // The engine has already pushed the rocket for two steps. Stopping it keeps the nozzle near the
  // height just measured, and the 0.15 tolerance below takes up the movement of the next step.
  Body(v).SetVelocity({0, 0});
  Steps(1);
  EXPECT_TRUE(spark->flameDeflected());
  engine::Node* effect = spark->deflectedParticle1.particle.get();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->activeInHierarchy());
  EXPECT_NEAR(effect->localPosition().y, -2.0f, 0.15f);  // the ground's top, 2 m below the nozzle
  Ref::mainVesselTerrainHeight = 150;  // high up nothing is deflected
  Steps(1);
  EXPECT_FALSE(spark->flameDeflected());
  Ref::mainVesselTerrainHeight = 0;
  Ref::noGravity = false;
}

}  // namespace
}  // namespace apsis::test
