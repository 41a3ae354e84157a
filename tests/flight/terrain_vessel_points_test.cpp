// What the terrain sees of the scene's vessels: where they are and how fast they really move.
#include "flight/planet_manager.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {
namespace {

class TerrainVesselPoints : public VesselTest {};

TEST_F(TerrainVesselPoints, RealTimeSpeedIncludesTheMovingFrame) {
  Origin({1000, home.home->Radius() + 3000, 0});
  Part* p = Box(tank, {0, 0}, 1);
  Vessel* v = Form(p, {0, -35});
  // A descent at 2 km/s carried mostly by the moving frame: the rigid body sees 35 m/s of it.
  Ref::velocityOffset = {0, -1965, 0};
  auto point = PlanetManager::PointOf(*v);
  ASSERT_TRUE(point);
  EXPECT_NEAR(point->speed, 2000, 1e-3);
  const engine::Vec2 c = Body(v).GetWorldCenterOfMass();
  EXPECT_NEAR(point->position.x, 1000 + c.x, 1e-3);
  EXPECT_NEAR(point->position.y, home.home->Radius() + 3000 + c.y, 1e-3);

  std::vector<PlanetManager::VesselPoint> scene;
  PlanetManager::SceneVessels(scene);
  EXPECT_EQ(scene.size(), 1u);
  v->SetVesselState(Vessel::ToState::ToUnloaded);
  EXPECT_FALSE(PlanetManager::PointOf(*v)) << "unloaded vessels do not refine the terrain";
}

}  // namespace
}  // namespace apsis::test
