/*
 * Checks terrain heights and chunk points against values worked out by hand. A linear ramp serves
 * as the height map, so the height is simply 100 times the fraction of a turn, which gives every
 * expected coordinate below.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

// A macro of its own keeps the hex escape apart from the text after it: written in one literal,
// the B of BASE_DATA would be read as a further hex digit.
#define M "\xE2\x97\x8F"

TEST(TerrainModule, HeightsAndChunkPoints) {
  AssetLoader loader;
  loader.heightmaps["Ramp"] = HeightMap{};
  Planet planet;
  planet.SetupData(PlanetData::FromJson(M "BASE_DATA" M "{\"radius\": 1000, \"gravity\": 1}" M "TERRAIN_DATA" M
                                          "{\"terrainFromula\": [\"OUTPUT = AddHeightMap(Ramp, 1, 100)\"],"
                                          " \"textureFormula\": [\"OUTPUT = Add(0.5)\"]}"),
                   loader);
  using TM = PlanetData::TerrainModule;
  // 90 of 360 degrees is 0.25 of the ramp, so 25.
  EXPECT_NEAR(TM::GetTerrainSampleAtAngle(90, planet), 25, 1e-4);
  EXPECT_NEAR(planet.maxTerrainHeight, 99.9 + 100, 1e-3);
  Planet bare;
  EXPECT_EQ(TM::GetTerrainSampleAtAngle(90, bare), 0);

  // Two segments from a quarter turn in steps of 1/100 turn, origin snapped to whole kilometres.
  double step = 2 * std::numbers::pi / 100;
  // Point 0 is the body's centre, followed by one surface point per segment. The start at height
  // 1025 snaps to an origin of 1000, leaving the centre at -1000 and the first surface point at
  // 25.
  TerrainPoints tp = planet.data.TERRAIN_DATA.GetTerrainPoints(0.25, step, 2, 1e4, true, planet);
  ASSERT_EQ(tp.points.size(), 3u);
  EXPECT_NEAR(tp.points[0].x, 0, 1e-3);
  EXPECT_NEAR(tp.points[0].y, -1000, 1e-3);
  EXPECT_NEAR(tp.points[1].x, 0, 1e-3);
  EXPECT_NEAR(tp.points[1].y, 25, 1e-3);
  double theta = std::numbers::pi / 2 + step;
  EXPECT_NEAR(tp.points[2].x, 1026 * std::cos(theta), 1e-3);
  EXPECT_NEAR(tp.points[2].y, 1026 * std::sin(theta) - 1000, 1e-3);
  // Here (25 - 26) * 10000 * 1e-6.
  EXPECT_NEAR(tp.uvOthers[1].x, -0.01, 1e-6);  // (h0 - h1) * LOD * 1e-6
  EXPECT_EQ(tp.uvOthers[2].y, 0.5f);
  // Without the offset the points are relative to the centre.
  TerrainPoints centred = planet.data.TERRAIN_DATA.GetTerrainPoints(0.25, step, 2, 1e4, false, planet);
  EXPECT_EQ(centred.points[0].y, 0);
  EXPECT_NEAR(centred.points[1].y, 1025, 1e-3);
}

}  // namespace
}  // namespace apsis
