#include <cmath>

#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "flight/modules/move_module.hpp"
#include "shipped_vessel_fixture.hpp"

namespace apsis::test {
namespace {

class RocketFlight : public ShippedVesselTest {
 protected:
  void SetUp() override {
    auto& physics = home.home->data.ATMOSPHERE_DATA.PHYSICS;
    home.home->data.hasAtmosphere = true;  // the start body's air
    physics.height = 30000;
    physics.density = 0.005;
    physics.curve = 10;
    Origin({0, home.home->Radius(), 0});
  }
  static EngineModule* EngineOf(Part* p) { return p->GetModule<EngineModule>(); }
  static ResourceModule* TankOf(Part* p) { return p->GetModule<ResourceModule>(); }
};

TEST_F(RocketFlight, TheTwoStageOrbiterRisesFor20SecondsBurningWhatItsDataSays) {
  std::vector<Part*> parts;
  Vessel* v = Launch(Design("Two-Stage Orbiter"), &parts);
  ASSERT_EQ(parts.size(), 7u);
  EngineModule* titan = EngineOf(parts[0]);
  EngineModule* kestrel = EngineOf(parts[3]);
  ResourceModule* lower = TankOf(parts[1]);
  ResourceModule* upper = TankOf(parts[4]);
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
    const Double3 p = v->GetGlobalPosition();
    const double r2 = p.x * p.x + p.y * p.y;
    lost += mu / r2 * dt;
    Vector2 drag, at;
    if (v->partsManager->GetDragForce(*home.home, p, drag, at)) lost += drag.Length() / Body(v).GetMass() * dt;
    Steps(1);
  }
  const double burned = fuel0 - GroupOf(lower)->resourceAmount;
  EXPECT_NEAR(burned, consumption * 20.0, consumption * 20.0 * 0.02);
  EXPECT_DOUBLE_EQ(GroupOf(upper)->resourceAmount, upper0);
  const double m1 = Body(v).GetMass();
  EXPECT_NEAR(m0 - m1, burned, 1e-3);  // the tank's mass follows its content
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

TEST_F(RocketFlight, OfTwoBoostersOnlyTheLitOneBurnsItsFuel) {
  const std::vector<Placed> design = {
      {"Fuel Tank 4x4", {0, 0}, {}},
      {"Solid Booster", {3, -1}, {}},
      {"Solid Booster", {-3, -1}, {}},
      {"Probe Core", {0, 4}, {}},
  };
  std::vector<Part*> parts;
  Vessel* v = Launch(design, &parts);
  ResourceModule* left = TankOf(parts[2]);
  ResourceModule* right = TankOf(parts[1]);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(right->resourceType, Resource::Type::SolidFuel);
  const double full = GroupOf(left)->resourceAmount;
  ASSERT_GT(full, 0);
  EngineOf(parts[1])->OnPartUsed();
  ASSERT_TRUE(EngineOf(parts[1])->engineOn.boolValue);
  v->SetThrottle(VesselThrottle::Make(true, 1));
  Steps(100);
  EXPECT_LT(GroupOf(right)->resourceAmount, full);
  EXPECT_DOUBLE_EQ(GroupOf(left)->resourceAmount, full);
  EXPECT_DOUBLE_EQ(GroupOf(TankOf(parts[0]))->resourceAmount, TankOf(parts[0])->resourceSpace);
}

TEST_F(RocketFlight, TheFlameSpreadsOnTheGroundNotOnItsOwnEngine) {
  std::vector<Part*> parts;
  Ref::noGravity = true;
  Vessel* v = Launch(Design("Sounding Rocket"), &parts);
  EngineModule* spark = EngineOf(parts[0]);
  spark->OnPartUsed();
  v->SetThrottle(VesselThrottle::Make(true, 1));
  Ref::mainVesselTerrainHeight = 10;
  Steps(2);
  EXPECT_FALSE(spark->flameDeflected());  // nothing below: the ray starts inside its own collider and ignores it
  engine::Node* ground = engine::Node::Create("Ground");
  ground->SetLayer(engine::layers::FromName("Celestial Body"));
  ground->SetLocalPosition({0, -2.5f, 0});
  auto* box = ground->AddComponent<engine::BoxCollider>();
  box->SetSize({50, 1});
  Body(v).SetVelocity({0, 0});
  Steps(1);
  EXPECT_TRUE(spark->flameDeflected());
  engine::Node* effect = spark->deflectedParticle1.particle.get();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->activeInHierarchy());
  EXPECT_NEAR(effect->localPosition().y, -2.0f, 0.1f);  // the ground's top, 2 m below the nozzle
  Ref::mainVesselTerrainHeight = 150;  // high up nothing is deflected
  Steps(1);
  EXPECT_FALSE(spark->flameDeflected());
  Ref::mainVesselTerrainHeight = 0;
  Ref::noGravity = false;
}

}  // namespace
}  // namespace apsis::test
