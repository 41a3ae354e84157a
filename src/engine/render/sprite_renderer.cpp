#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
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
  // Half the diagonal of the placed rectangle: the axes' squared lengths need no roots of their own.
  const float sx2 = world.m00 * world.m00 + world.m10 * world.m10;
  const float sy2 = world.m01 * world.m01 + world.m11 * world.m11;
  *radius = 0.5f * std::sqrt(size.x * size.x * sx2 + size.y * size.y * sy2);
  return true;
}

void SpriteRenderer::Draw(DrawList& list, const Mat4& toWorld) {
  if (!texture_ && !textureName_.empty()) return;  // a missing texture draws nothing
  Texture* t = texture_ ? texture_.get() : Texture::White().get();
  BeginItem(list, t, toWorld.At(2, 3), nullptr, true);
  if (drawMode == SpriteDrawMode::Simple) {
    DrawSimple(list, toWorld, t->width(), t->height());
    return;
  }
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
  BuildSprite(list, shape, toWorld);
}

// The common case written out: the same quad as BuildSprite's simple mode, placed with the three
// rows of the transform it needs and written straight into the list.
void SpriteRenderer::DrawSimple(DrawList& list, const Mat4& m, int textureWidth, int textureHeight) const {
  const float tw = static_cast<float>(std::max(textureWidth, 1));
  const float th = static_cast<float>(std::max(textureHeight, 1));
  Rect r = rect;
  if (r.w <= 0 || r.h <= 0) r = {0, 0, tw, th};
  const float ox = -pivot.x * size.x, oy = -pivot.y * size.y;
  const float x0 = ox + (flipX ? size.x : 0), x1 = ox + (flipX ? 0 : size.x);
  const float y0 = oy + (flipY ? size.y : 0), y1 = oy + (flipY ? 0 : size.y);
  const float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.w) / tw, v1 = (r.y + r.h) / th;
  const uint32_t packed = color.Packed();
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  Vertex* v = list.AddQuadVertices();
  for (int i = 0; i < 4; ++i) {
    v[i].position = {m.At(0, 0) * xs[i] + m.At(0, 1) * ys[i] + m.At(0, 3),
                     m.At(1, 0) * xs[i] + m.At(1, 1) * ys[i] + m.At(1, 3),
                     m.At(2, 0) * xs[i] + m.At(2, 1) * ys[i] + m.At(2, 3)};
    v[i].color = packed;
    v[i].uv0 = {us[i], vs[i], 0};
    v[i].uv1 = {};
    v[i].uv2 = {};
  }
}

}  // namespace apsis::engine
