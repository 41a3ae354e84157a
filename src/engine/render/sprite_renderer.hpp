#pragma once
// A sprite on a node: a region of a texture (pixels, origin bottom-left; empty = the whole texture)
// drawn at `size` world units around `pivot`, tinted, flipped, simple / sliced / tiled.
#include <memory>
#include <string>

#include "engine/render/camera_view.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class SpriteRenderer final : public Drawable {
 public:
  SpriteRenderer() { sprite_ = true; }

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
  // The cameras' way in: skipped when outside `view`, else appended like Draw (no matrix built,
  // no virtual call, a simple sprite straight into the list's compact stream).
  void DrawInView(DrawList& list, const Affine& world, const ViewBounds& view);

 private:
  // Texture used, or null when a named texture is missing (nothing is drawn).
  Texture* DrawnTexture() const;
  void DrawSimple(DrawList& list, const Affine& world, Texture* texture);
  void DrawShaped(DrawList& list, const Mat4& toWorld, Texture* texture) const;

  std::shared_ptr<Texture> texture_;
  std::string textureName_;
  // The colour packed the last time it was drawn: packing rounds four channels.
  Color packedColor_{-1, -1, -1, -1};
  uint32_t packed_ = 0;
};

}  // namespace apsis::engine
