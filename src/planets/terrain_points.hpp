#pragma once

#include <vector>

#include "orbit/double3.hpp"

namespace apsis {

// One terrain chunk's vertices: points[0] is the body's centre seen from the chunk's origin, the
// rest the surface; uvOthers carry (slope term, texture value) per surface point.
struct TerrainPoints {
  std::vector<Vector3> points;
  std::vector<Vector2> uvOthers;

  explicit TerrainPoints(int length) : points(length), uvOthers(length) {}
};

}  // namespace apsis
