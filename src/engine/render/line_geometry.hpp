#pragma once
// A line strip as triangles: width in world units (not scaled by the transform), colours blended
// from start to end, mitred joins, the texture stretched once along the line or tiled along it
// (dashes) at `textureScale` repeats per world unit.
#include <span>

#include "engine/math.hpp"
#include "engine/render/draw_list.hpp"

namespace apsis::engine {

enum class LineTextureMode { Stretch = 0, Tile = 1 };

struct LineShape {
  std::span<const Vec3> points;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  Color startColor;
  Color endColor;
  LineTextureMode textureMode = LineTextureMode::Stretch;
  float textureScale = 1;
};

// Points go through `toWorld` first (identity for world-space lines).
void BuildLine(DrawList& list, const LineShape& shape, const Mat4& toWorld);

}  // namespace apsis::engine
