/*
 * Samples a planet's terrain formulas into heights and into the vertices of a surface strip.
 * ShapeScript::GetTerrainSamples does the sampling and takes positions as fractions of a turn, so
 * degrees are divided by 360 and radians by two pi. A planet without heightmaps gets one shared
 * empty set.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "planets/planet.hpp"
#include "planets/planet_data.hpp"
#include "planets/shape_script.hpp"

namespace apsis {

namespace {
const HeightMaps& NoMaps() {
  static const HeightMaps empty;
  return empty;
}
}  // namespace

double PlanetData::TerrainModule::GetTerrainSampleAtAngle(double angle, const Planet& planet) {
  if (!planet.data.hasTerrain) return 0;
  const HeightMaps& maps = planet.heightmaps ? *planet.heightmaps : NoMaps();
  return ShapeScript::GetTerrainSamples(angle / 360, 0, 1, planet.data.TERRAIN_DATA.terrainFromula, maps)[0];
}

double PlanetData::TerrainModule::GetMaxTerrainHeight(const HeightMaps& heightmaps) const {
  auto samples = ShapeScript::GetTerrainSamples(0, 0.001, 1000, terrainFromula, heightmaps);
  return *std::max_element(samples.begin(), samples.end());
}

TerrainPoints PlanetData::TerrainModule::GetTerrainPoints(double from, double deltaAngle, int pointCountRequest,
                                                          double LOD, bool offset, const Planet& planet) const {
  int n = std::max(pointCountRequest, 0);
  const HeightMaps& maps = planet.heightmaps ? *planet.heightmaps : NoMaps();
  double radius = planet.Radius();
  double theta0 = from * 2 * std::numbers::pi;
  double ox = 0, oy = 0;
  if (offset) {
    // The origin snaps to a multiple of 1000 near the surface: radius 315400 at from 0 gives
    // 315000, leaving a first x of 400 plus the height, small enough for a float to keep its
    // detail.
    ox = std::trunc(std::cos(theta0) * radius / 1000) * 1000;
    oy = std::trunc(std::sin(theta0) * radius / 1000) * 1000;
  }
  double step = deltaAngle / (2 * std::numbers::pi);
  // One height beyond the n points, because the slope term of the last point reads h[i + 1].
  auto h = ShapeScript::GetTerrainSamples(from, step, n + 1, terrainFromula, maps);
  auto t = ShapeScript::GetTerrainSamples(from, step, n, textureFormula, maps);

  TerrainPoints result(n + 1);
  result.points[0] = {static_cast<float>(-ox), static_cast<float>(-oy), 0};
  for (int i = 0; i < n; ++i) {
    double theta = theta0 + i * deltaAngle;
    double r = radius + h[i];
    result.points[i + 1] = {static_cast<float>(r * std::cos(theta) - ox), static_cast<float>(r * std::sin(theta) - oy), 0};
    result.uvOthers[i + 1] = {static_cast<float>((h[i] - h[i + 1]) * LOD * 0.000001), t[i]};
  }
  return result;
}

}  // namespace apsis
