/*
 * Checks what the loader derives once the bodies are read: the links between parents and
 * satellites, depth, mass, sphere of influence and motion over time. The fixture writes seven
 * built-in bodies and loads them, with radii and gravities chosen so that results are round
 * numbers. One body names a parent that does not exist, and the last test adds parents that form
 * loops and loads again, so the tree must stay usable in both cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "planet_test_support.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

using testing::BodyText;

class PlanetTree : public testing::PlanetFolders {
 protected:
  void SetUp() override {
    PlanetFolders::SetUp();
    AssetLoader::startBodyName = "Home";
    // mu: Sun 1e14, Home 1e7, moons 1e4. Home's period is 2*pi*1e5 s.
    Write(BuiltIn("Sun"), BodyText("Sun", 1e6, 100));
    // The value derived from it is 10 * 1000^2 = 1e7, and for each moon 1 * 100^2 = 1e4.
    Write(BuiltIn("Home"), BodyText("Home", 1000, 10, "Sun", 1e8));
    Write(BuiltIn("Outer"), BodyText("Outer", 1000, 10, "Sun", 2e8));
    // MoonB and MoonA share one orbit height on purpose, to test a tie in the satellite order.
    Write(BuiltIn("MoonB"), BodyText("MoonB", 100, 1, "Home", 1e5));
    Write(BuiltIn("MoonA"), BodyText("MoonA", 100, 1, "Home", 1e5));
    Write(BuiltIn("Inner"), BodyText("Inner", 100, 1, "Home", 5e4));
    Write(BuiltIn("Lost"), BodyText("Lost", 100, 1, "Nowhere", 5e4));
    loader.LoadAssets();
  }
  // Dereferences the lookup directly, so the key must belong to a loaded body.
  Planet& P(const char* key) { return *loader.planets.Find(key); }
  AssetLoader loader;
};

TEST_F(PlanetTree, LinksDepthsAndSatellites) {
  ASSERT_EQ(loader.planets.size(), 7u);
  EXPECT_EQ(P("Sun").parentBody, nullptr);
  EXPECT_EQ(P("Home").parentBody, &P("Sun"));
  EXPECT_EQ(P("MoonA").parentBody, &P("Home"));
  // Home at 1e8 comes before Outer at 2e8, and the satelliteIndex values checked below are
  // positions in this list.
  EXPECT_EQ(P("Sun").satellites, (std::vector<Planet*>{&P("Home"), &P("Outer")}));
  // Increasing orbit height; the tie keeps both moons.
  auto& moons = P("Home").satellites;
  ASSERT_EQ(moons.size(), 3u);
  EXPECT_EQ(moons[0], &P("Inner"));
  EXPECT_TRUE((moons[1] == &P("MoonA") && moons[2] == &P("MoonB")) || (moons[1] == &P("MoonB") && moons[2] == &P("MoonA")));
  EXPECT_EQ(P("Sun").orbitalDepth, 0);
  EXPECT_EQ(P("Home").orbitalDepth, 1);
  EXPECT_EQ(P("MoonA").orbitalDepth, 2);
  EXPECT_EQ(P("Outer").satelliteIndex, 1);
  EXPECT_EQ(P("Inner").satelliteIndex, 0);
  EXPECT_EQ(loader.maxOrbitalDepth, 2);
  // A missing parent leaves the orbit flag but no link: depth stops there, SOI is unbounded.
  EXPECT_EQ(P("Lost").parentBody, nullptr);
  EXPECT_EQ(P("Lost").orbitalDepth, 0);
  EXPECT_TRUE(std::isinf(P("Lost").SOI));
}

TEST_F(PlanetTree, MassSphereOfInfluenceAndMotion) {
  Planet& home = P("Home");
  EXPECT_DOUBLE_EQ(home.mass, 1e7);
  EXPECT_TRUE(std::isinf(P("Sun").SOI));
  // Orbit height times the mass ratio to the power 0.4. For Home the ratio is 1e7 / 1e14 = 1e-7,
  // which gives about 158489; for a moon it is 1e4 / 1e7 = 1e-3.
  EXPECT_NEAR(home.SOI, 1e8 * std::pow(1e-7, 0.4), 1e-6);
  EXPECT_NEAR(home.SOI, 158489.3, 0.1);
  EXPECT_NEAR(P("MoonA").SOI, 1e5 * std::pow(1e-3, 0.4), 1e-9);
  // The size is sqrt(1e14 / (1e8)^3) = 1e-5 radians per second, and the minus sign means
  // clockwise. Multiplied by the orbit height of 1e8, it gives the velocity of -1000.
  EXPECT_NEAR(home.meanMotion, -1e-5, 1e-18);
  EXPECT_NEAR(home.orbitalVelocity, -1000, 1e-9);
}

TEST_F(PlanetTree, PositionsAndVelocitiesAtAnyTime) {
  Planet& home = P("Home");
  Double3 p0 = home.GetPosOut(0);
  EXPECT_DOUBLE_EQ(p0.x, 1e8);
  EXPECT_DOUBLE_EQ(p0.y, 0);
  // A quarter of Home's period. At -1e-5 radians per second the angle is then -pi/2, which puts
  // the body straight below its parent.
  double quarter = std::numbers::pi / 2 * 1e5;
  Double3 pq = home.GetPosOut(quarter);
  EXPECT_NEAR(pq.x, 0, 1e-6);
  EXPECT_NEAR(pq.y, -1e8, 1e-6);  // clockwise
  Double3 v0 = home.GetVelOut(0);
  EXPECT_NEAR(v0.x, 0, 1e-9);
  EXPECT_NEAR(v0.y, -1000, 1e-9);
  // At time 0 each body is on the positive x axis of its parent, at its orbit height. The root
  // goes through the same call.
  for (const char* key : {"Sun", "Home", "MoonA", "Outer"}) {
    Double3 p = P(key).GetPosOut(0);
    EXPECT_DOUBLE_EQ(p.x, P(key).OrbitHeight()) << key;
  }
  // Relative to the root: the moon rides on Home.
  double t = 12345;
  // Walking up the parents adds one offset per level. The Sun is the origin, so two terms are
  // enough for a moon.
  Double3 moon = P("MoonA").GetSolarSystemPosition(t);
  Double3 sum = home.GetPosOut(t) + P("MoonA").GetPosOut(t);
  EXPECT_NEAR(moon.x, sum.x, 1e-6);
  EXPECT_NEAR(moon.y, sum.y, 1e-6);
}

TEST_F(PlanetTree, LoopingParentsAreCutInsteadOfHanging) {
  Write(BuiltIn("Ping"), BodyText("Ping", 100, 1, "Pong", 1e5));
  Write(BuiltIn("Pong"), BodyText("Pong", 100, 1, "Ping", 2e5));
  Write(BuiltIn("Self"), BodyText("Self", 100, 1, "Self", 1e5));
  // Loads a second time with the same loader, which picks up a loop of two bodies and a body that
  // is its own parent.
  loader.LoadAssets();
  for (const char* key : {"Ping", "Pong", "Self"}) {
    int steps = 0;
    // Follows the parents for at most ten steps, so a loop left in place fails the check below
    // instead of hanging the test.
    for (Planet* p = &P(key); p && steps < 10; p = p->parentBody) ++steps;
    EXPECT_LT(steps, 10) << key;
    // The result is not needed: this also walks the parents, and it has to return.
    P(key).GetSolarSystemPosition(1);
  }
  EXPECT_TRUE(P("Self").satellites.empty());
  EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace apsis
