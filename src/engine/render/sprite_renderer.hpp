#pragma once
// A sprite on a node: a region of a texture (pixels, origin bottom-left; empty = the whole texture)
// drawn at `size` world units around `pivot`, tinted, flipped, simple / sliced / tiled.
#include <memory>
#include <string>

#include "engine/render/drawable.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class SpriteRenderer : public Drawable {
 public:
  Rect rect;
  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  Color color;
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec4 border;  // left, bottom, right, top pixels
  float pixelsPerUnit = 100;

  // By asset name (path under data/Textures without extension); an unknown name logs and draws nothing.
  void SetTexture(std::string_view name);
  void SetTexture(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const std::string& textureName() const { return textureName_; }

  void Draw(DrawList& list, const Mat4& toWorld) override;
  bool WorldBounds(const Affine& world, Vec3* centre, float* radius) const override;

 private:
  void DrawSimple(DrawList& list, const Mat4& toWorld, int textureWidth, int textureHeight) const;

  std::shared_ptr<Texture> texture_;
  std::string textureName_;
};

}  // namespace apsis::engine
