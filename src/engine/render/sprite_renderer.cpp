#include "engine/render/sprite_renderer.hpp"

#include "engine/node.hpp"

namespace apsis::engine {

void SpriteRenderer::SetTexture(std::string_view name) {
  textureName_ = std::string(name);
  texture_ = name.empty() ? nullptr : Texture::Load(name);
}

void SpriteRenderer::SetTexture(std::shared_ptr<Texture> texture) {
  textureName_ = texture ? texture->name() : std::string();
  texture_ = std::move(texture);
}

void SpriteRenderer::Draw(DrawList& list, const Mat4& toWorld) {
  if (!texture_ && !textureName_.empty()) return;  // a missing texture draws nothing
  Texture* t = texture_ ? texture_.get() : Texture::White().get();
  SpriteShape shape;
  shape.textureWidth = t->width();
  shape.textureHeight = t->height();
  shape.rect = rect;
  shape.size = size;
  shape.pivot = pivot;
  shape.color = color;
  shape.flipX = flipX;
  shape.flipY = flipY;
  shape.drawMode = drawMode;
  shape.border = border;
  shape.pixelsPerUnit = pixelsPerUnit;
  BeginItem(list, t, toWorld.At(2, 3));
  BuildSprite(list, shape, toWorld);
}

}  // namespace apsis::engine
