#pragma once
// A line strip on a node: points in local space (or world space with useWorldSpace), width in world
// units, colours from start to end, texture stretched or tiled (dashes).
#include <memory>
#include <vector>

#include "engine/render/drawable.hpp"
#include "engine/render/line_geometry.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class LineRenderer : public Drawable {
 public:
  std::vector<Vec3> points;
  bool useWorldSpace = false;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  Color startColor;
  Color endColor;
  LineTextureMode textureMode = LineTextureMode::Stretch;
  float textureScale = 1;
  std::shared_ptr<Texture> texture;

  void SetPositions(std::vector<Vec3> positions) { points = std::move(positions); }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }
  void Draw(DrawList& list, const Mat4& toWorld) override;
};

}  // namespace apsis::engine
