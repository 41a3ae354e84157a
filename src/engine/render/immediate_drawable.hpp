#pragma once
// Shapes drawn for one frame: filled discs, line strips (dashed with a tiled texture), triangle
// meshes and text, given in world space and kept until the next Clear. For views that rebuild
// all their geometry every frame (the map) instead of keeping a node per line.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/drawable.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class ImmediateDrawable : public Drawable {
 public:
  // Repeats per world unit of the dash texture on dashed lines.
  std::shared_ptr<Texture> dashTexture;

  void Clear();
  void Disc(Vec3 centre, float radius, Color color, int order);
  // A strip of constant width; colours blend from start to end along it.
  void Strip(std::span<const Vec3> points, float width, Color start, Color end, bool loop, int order);
  // A dashed segment; `dashesPerUnit` tiles the dash texture along it.
  void Dashed(Vec3 from, Vec3 to, float width, Color color, float dashesPerUnit, int order);
  void Triangles(std::span<const Vec3> vertices, std::span<const Color> colors, std::span<const int> indices,
                 int order);
  // Text centred at `position`, `size` its em height in world units.
  void Text(std::string text, Vec3 position, float size, Color color, int order);

  std::size_t ShapeCount() const { return shapes_.size(); }
  void Draw(DrawList& list, const Mat4& toWorld) override;

 private:
  enum class Kind { Disc, Strip, Dashed, Triangles, Text };
  struct Shape {
    Kind kind = Kind::Disc;
    int order = 0;
    uint32_t first = 0, count = 0;  // range in points_ (and colors_ for triangles), or indices_
    uint32_t firstIndex = 0, indexCount = 0;
    float width = 0, scale = 0;
    Color start, end;
    bool loop = false;
    std::string text;
  };
  static Shape Make(Kind kind, int order, std::size_t first, std::size_t count);
  std::vector<Shape> shapes_;
  std::vector<Vec3> points_;
  std::vector<Color> colors_;
  std::vector<int> indices_;
};

}  // namespace apsis::engine
