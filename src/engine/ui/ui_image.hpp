#pragma once
// A picture filling its UI rectangle: a texture region, tint, simple / sliced / tiled; borders and
// tiles keep pixelsPerUnit texture pixels per reference unit.
#include <memory>
#include <string>

#include "engine/render/drawable.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class UIImage : public Drawable {
 public:
  Rect rect;
  Color color;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec4 border;
  float pixelsPerUnit = 1;

  void SetTexture(std::string_view name);
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  void Draw(DrawList& list, const Mat4& toWorld) override;

 private:
  std::shared_ptr<Texture> texture_;
  bool missing_ = false;
};

}  // namespace apsis::engine
