#pragma once
// Mesh data in local space: vertices, triangles (index triples), vertex colours and up to three
// texture-coordinate sets. Sets 0 and 1 have three components (u, v, q): shaders sample at
// (u, v) / (q + 1), so q = 0 is a plain coordinate. Missing colours read as white, missing
// coordinates as zero. Shared between renderers by pointer.
#include <cstdint>
#include <vector>

#include "engine/math.hpp"

namespace apsis::engine {

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<int32_t> triangles;
  std::vector<Color> colors;
  std::vector<Vec3> uv0;
  std::vector<Vec3> uv1;
  std::vector<Vec2> uv2;

  void Clear() {
    vertices.clear();
    triangles.clear();
    colors.clear();
    uv0.clear();
    uv1.clear();
    uv2.clear();
  }
  // Triangles whose indices leave the vertex list are skipped when drawing.
  bool TriangleValid(size_t first) const {
    for (size_t k = 0; k < 3; ++k) {
      const int32_t i = triangles[first + k];
      if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    }
    return true;
  }
};

}  // namespace apsis::engine
