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

Texture* SpriteRenderer::DrawnTexture() const {
  if (!texture_ && !textureName_.empty()) return nullptr;  // a missing texture draws nothing
  return texture_ ? texture_.get() : Texture::White().get();
}

void SpriteRenderer::Draw(DrawList& list, const Mat4& toWorld) {
  Texture* t = DrawnTexture();
  if (!t) return;
  if (drawMode != SpriteDrawMode::Simple) return DrawShaped(list, toWorld, t);
  Affine world;
  world.m00 = toWorld.At(0, 0), world.m01 = toWorld.At(0, 1);
  world.m10 = toWorld.At(1, 0), world.m11 = toWorld.At(1, 1);
  world.sz = toWorld.At(2, 2);
  world.t = {toWorld.At(0, 3), toWorld.At(1, 3), toWorld.At(2, 3)};
  DrawSimple(list, world, t);
}

void SpriteRenderer::DrawInView(DrawList& list, const Affine& w, const ViewBounds& view) {
  // The placed rectangle's box: its centre and the half extents of its turned and scaled axes.
  const float hx = 0.5f * std::fabs(size.x), hy = 0.5f * std::fabs(size.y);
  const float lx = (0.5f - pivot.x) * size.x, ly = (0.5f - pivot.y) * size.y;
  const float cx = w.m00 * lx + w.m01 * ly + w.t.x, cy = w.m10 * lx + w.m11 * ly + w.t.y;
  const float ex = std::fabs(w.m00) * hx + std::fabs(w.m01) * hy, ey = std::fabs(w.m10) * hx + std::fabs(w.m11) * hy;
  if (!view.Overlaps(cx, cy, ex, ey, w.t.z)) return;
  Texture* t = DrawnTexture();
  if (!t) return;
  if (drawMode != SpriteDrawMode::Simple) return DrawShaped(list, Mat4::FromAffine(w), t);
  DrawSimple(list, w, t);
}

void SpriteRenderer::DrawShaped(DrawList& list, const Mat4& toWorld, Texture* t) const {
  BeginItem(list, t, toWorld.At(2, 3), nullptr, true);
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

// The common case written out: the same quad as BuildSprite's simple mode, placed with the four
// numbers of the transform it needs and written as compact corners.
void SpriteRenderer::DrawSimple(DrawList& list, const Affine& m, Texture* t) {
  DrawState state;
  state.material = material.get();
  state.texture = t;
  state.sortingLayer = sortingLayer;
  state.order = sortingOrder;
  state.depth = m.t.z;
  SpriteVertex* v = list.AddSprite(state);
  const float tw = static_cast<float>(std::max(t->width(), 1));
  const float th = static_cast<float>(std::max(t->height(), 1));
  Rect r = rect;
  if (r.w <= 0 || r.h <= 0) r = {0, 0, tw, th};
  const float ox = -pivot.x * size.x, oy = -pivot.y * size.y;
  const float x0 = ox + (flipX ? size.x : 0), x1 = ox + (flipX ? 0 : size.x);
  const float y0 = oy + (flipY ? size.y : 0), y1 = oy + (flipY ? 0 : size.y);
  const float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.w) / tw, v1 = (r.y + r.h) / th;
  if (!(color == packedColor_)) {
    packedColor_ = color;
    packed_ = color.Packed();
  }
  // Each corner is one of the two edge points along x plus one of the two along y.
  const float ax0 = m.m00 * x0, ax1 = m.m00 * x1, bx0 = m.m10 * x0, bx1 = m.m10 * x1;
  const float ay0 = m.m01 * y0 + m.t.x, ay1 = m.m01 * y1 + m.t.x, by0 = m.m11 * y0 + m.t.y, by1 = m.m11 * y1 + m.t.y;
  v[0] = {ax0 + ay0, bx0 + by0, m.t.z, packed_, u0, v0};
  v[1] = {ax1 + ay0, bx1 + by0, m.t.z, packed_, u1, v0};
  v[2] = {ax0 + ay1, bx0 + by1, m.t.z, packed_, u0, v1};
  v[3] = {ax1 + ay1, bx1 + by1, m.t.z, packed_, u1, v1};
}

}  // namespace apsis::engine
