#pragma once
// Part pictures drawn as a textured strip along a spine of points, each with its own half width, so
// one texture draws tanks of any height, tapering nose cones and fairings. The texture is cut like a
// three-slice sprite along the spine (bottom border, middle, top border); the middle is stretched,
// repeated or clamped. A shade texture lies over the same strip and is mirrored with the part.
// Texture coordinates are projective, so a tapering piece is not bent along its diagonal.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "orbit/double3.hpp"
#include "parts/part_data.hpp"

namespace apsis {

namespace engine {
struct Mesh;
class Registry;
}  // namespace engine

class Orientation;

// The strip's description and its geometry, copyable (templates' originals, tests).
struct SpriteMeshData {
  struct Point {
    Vector2 position;
    float width = 0;  // half width
    float uv = 0;     // position along the texture's length, before centerOffset
    Color color{0, 0, 0, 0};  // alpha 0: the mesh's colour
  };
  enum class DrawMode { Default = 0, Clamp = 1, Repeat = 2, Stretch = 3 };
  static constexpr int kMaxTiles = 20;

  SpriteRef sprite;
  SpriteRef shade;  // the sprite when empty
  DrawMode drawMode = DrawMode::Default;
  float borderScale = 1;
  float centerOffset = 0;
  float tileScale = 1;
  Color color;
  float cutout = 0;
  float cutoutUV = 0;
  bool flipX = false;
  std::vector<Point> points;
  std::string SortingLayerName = "Default";
  int SortingOrder = 0;

  // Border sizes as fractions of the sprite's height; 0 for a sprite of no height.
  float GetBottomBorderSize() const;
  float GetTopBorderSize() const;

  // Strip pieces, two points each (start, end).
  std::vector<Point> GetMeshPoints() const;
  // The mesh of the pieces: four vertices and two triangles each, both texture sets, colours. The
  // texture sizes are the sprite's and the shade's in pixels.
  void BuildMesh(engine::Mesh& mesh, Vector2 spriteTextureSize, Vector2 shadeTextureSize) const;
  // The outline (left edges going up, right edges coming down) with repeated points dropped; empty,
  // with a logged line, when fewer than three points remain.
  std::vector<Vector2> ColliderOutline() const;
  std::vector<Point> CopyPoints() const { return points; }

  // Whether the shade is drawn mirrored for a part of this orientation.
  static bool FlipXFor(const Orientation& orientation);

  virtual ~SpriteMeshData() = default;
  // Rebuilds what is drawn; plain data draws nothing.
  virtual void Generate() {}
  // Where the outline's problems are reported from.
  virtual std::string Name() const { return "A sprite mesh"; }
};

class SpriteMesh : public engine::Component, public SpriteMeshData {
 public:
  // Rebuilds the drawn mesh (a MeshRenderer on this node with the "part" shader). Flight parts set
  // flipX from their orientation (FlipXFor) before they generate.
  void Generate() override;
  std::string Name() const override;
  // Gives the outline to a polygon collider on this node, when there is one.
  void GenerateCollider();

  void Awake() override;

  static void RegisterType(engine::Registry& registry);
};

struct SetTypeUtility {
  // The point's number chosen by the kind becomes the template's plus floatValue; the mesh is
  // rebuilt when that changes it. An index outside either spine is logged and skipped.
  static void Exec(PartData::Switch::Output::MeshSetType input, SpriteMeshData& mesh, const SpriteMeshData& original,
                   int point, float floatValue);
};

}  // namespace apsis
