#include "engine/render/sprite_renderer.hpp"

#include <cmath>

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

bool SpriteRenderer::WorldBounds(const Affine& world, Vec3* centre, float* radius) const {
  const Vec3 local{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0};
  *centre = world.Point(local);
  const float sx = std::sqrt(world.m00 * world.m00 + world.m10 * world.m10);
  const float sy = std::sqrt(world.m01 * world.m01 + world.m11 * world.m11);
  const float hw = 0.5f * size.x * sx, hh = 0.5f * size.y * sy;
  *radius = std::sqrt(hw * hw + hh * hh);
  return true;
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
