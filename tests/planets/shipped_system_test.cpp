// The solar system the game ships: loads cleanly and keeps the facts the rest of the game
// builds on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet_validation.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

// Fixture that loads the assets afresh for each test and keeps the log lines of the load. Member
// order matters: user is initialised from folder.path(), so folder must be declared first, and
// both are in place before loader is constructed.
class ShippedSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink goes in before LoadAssets, or complaints made while loading would miss logged. It
    // ignores the level, so even an informational line fails the test that wants an empty log.
    engine::SetLogSink([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    loader.LoadAssets();
  }
  // The sink captures this, so it must be gone before the fixture is destroyed.
  void TearDown() override { engine::SetLogSink(nullptr); }
  testing::TempFolder folder;
  testing::ScopedUserDir user{folder.path()};
  std::vector<std::string> logged;
  AssetLoader loader;
};

TEST_F(ShippedSystem, LoadsWithoutComplaintsAndPassesValidation) {
  EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
  std::vector<std::string> problems;
  EXPECT_EQ(ValidatePlanets({}, [&](const std::string& line) { problems.push_back(line); }), 0);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(ShippedSystem, StartBodyAndTree) {
  Planet* start = loader.planets.Find(AssetLoader::startBodyName);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Radius(), 315000);
  EXPECT_EQ(start->Gravity(), 9.8);
  ASSERT_TRUE(start->data.hasAtmosphere && start->data.hasTerrain && start->data.hasPostProcessing);
  const auto& air = start->data.ATMOSPHERE_DATA;
  EXPECT_GT(air.PHYSICS.density, 0);
  EXPECT_GE(air.FOG.keys.size(), 2u);
  EXPECT_NE(air.CLOUDS.cloudTexture, "None");

  Planet* root = start->parentBody;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parentBody, nullptr);
  EXPECT_GE(root->satellites.size(), 5u);
  EXPECT_FALSE(start->satellites.empty());
  for (const Planet* p : loader.planets) {
    // Time warp must stop above every mountain and the top of the air, and that height must
    // be reachable inside the body's sphere of influence.
    if (p->data.hasTerrain) {
      EXPECT_GE(p->TimewarpHeight(), p->maxTerrainHeight) << p->Name();
    }
    if (p->data.hasAtmosphere && p->data.ATMOSPHERE_DATA.PHYSICS.density > 0) {
      EXPECT_GE(p->TimewarpHeight(), p->data.ATMOSPHERE_DATA.PHYSICS.height) << p->Name();
    }
    if (p == root) continue;
    ASSERT_NE(p->parentBody, nullptr) << p->Name();
    EXPECT_GT(p->SOI, 3 * (p->Radius() + p->TimewarpHeight())) << p->Name();
    // With the next check, keeps a body's whole sphere of influence between its parent's warp
    // height and the edge of the parent's own sphere: an orbit of 100 with an SOI of 10 needs 90
    // to 110 to fit.
    EXPECT_LT(p->OrbitHeight() + p->SOI, p->parentBody->SOI) << p->Name();
    EXPECT_GT(p->OrbitHeight() - p->SOI, p->parentBody->Radius() + p->parentBody->TimewarpHeight()) << p->Name();
  }
}

TEST_F(ShippedSystem, LaunchSiteIsFlatUnderThePad) {
  const Planet& start = *loader.planets.Find(AssetLoader::startBodyName);
  // Direction from the body's centre to the point 365 across and 25.5 above the surface, in
  // degrees from the x axis: about 89.93 for a radius of 315000. The 0.6 degrees to each side
  // cover roughly 3300 units of ground.
  double padAngle = std::atan2(start.Radius() + 25.5, 365.0) * 180 / std::numbers::pi;
  for (double a = padAngle - 0.6; a <= padAngle + 0.6; a += 0.05)
    EXPECT_NEAR(PlanetData::TerrainModule::GetTerrainSampleAtAngle(a, start), 25.0, 0.01) << a;
  // Away from the pad the ground has relief.
  EXPECT_GT(start.maxTerrainHeight, 1000);
}

TEST_F(ShippedSystem, OrbitAndMoonTransferAreModest) {
  const Planet& start = *loader.planets.Find(AssetLoader::startBodyName);
  const Planet& moon = *start.satellites.front();
  // The mass is used directly as the gravitational parameter, with no separate constant.
  double mu = start.mass;
  double low = start.Radius() + start.TimewarpHeight() + 10000;
  double orbitSpeed = std::sqrt(mu / low);
  EXPECT_GT(orbitSpeed, 1400);  // a rocket of a few stages, not one
  EXPECT_LT(orbitSpeed, 2000);
  // Semi-major axis of the ellipse that touches the low orbit at one end and the moon's orbit at
  // the other. The burn is the speed on it at the low end minus the circular speed, and the trip
  // takes half its period.
  double a = (low + moon.OrbitHeight()) / 2;
  double burn = std::sqrt(mu * (2 / low - 1 / a)) - orbitSpeed;
  double hours = std::numbers::pi * std::sqrt(a * a * a / mu) / 3600;
  EXPECT_LT(burn, 900);
  EXPECT_GT(hours, 1);
  EXPECT_LT(hours, 12);
}

}  // namespace
}  // namespace apsis
