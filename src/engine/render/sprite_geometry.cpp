/*
 * Turns a sprite's shape into textured quads and appends them to a draw list. A simple shape
 * becomes one quad. Otherwise Slices cuts both axes into three spans, and the nine cells they form
 * are walked row by row, each drawn once or, in tiled mode, repeated. Every quad passes through
 * one lambda that applies pivot and flips in sprite space, then through Emit, which moves the
 * corners into the world.
 */
#include "engine/render/sprite_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace apsis::engine {

namespace {

struct Span {
  float pos[4];  // local coordinate edges along one axis
  float tex[4];  // texture coordinate edges
};

// Three slices along one axis; borders shrink together when the size cannot hold them.
Span Slices(float size, float texStart, float texSize, float borderLo, float borderHi, float ppu, float texExtent) {
  float lo = borderLo / ppu, hi = borderHi / ppu;
  const float sum = lo + hi;
  // With size 1 and borders of 100 pixels at 100 pixels per unit, lo and hi are 1 each, k is 0.5,
  // and the edges become 0, 0.5, 0.5, 1: the middle vanishes and the borders never overlap.
  if (sum > std::fabs(size) && sum > 0) {
    const float k = std::fabs(size) / sum;
    lo *= k;
    hi *= k;
  }
  // A negative size runs the edges the other way: size -4 with borders of 1 gives 0, -1, -3, -4.
  const float sign = size < 0 ? -1.0f : 1.0f;
  Span s;
  s.pos[0] = 0;
  s.pos[1] = lo * sign;
  s.pos[2] = size - hi * sign;
  s.pos[3] = size;
  s.tex[0] = texStart / texExtent;
  // The texture edges use the unshrunk borders, so a shrunk border squeezes its whole picture
  // instead of cropping it.
  s.tex[1] = (texStart + borderLo) / texExtent;
  s.tex[2] = (texStart + texSize - borderHi) / texExtent;
  s.tex[3] = (texStart + texSize) / texExtent;
  return s;
}

// Tiles needed to cover `tiles` tile lengths, at most 256; capped before the conversion, which a
// huge span over a tiny tile would overflow.
int TileCount(float tiles) { return static_cast<int>(std::min(std::ceil(tiles - 1e-4f), 256.0f)); }

void Emit(DrawList& list, const Mat4& m, uint32_t color, float x0, float y0, float x1, float y1, float u0, float v0,
          float u1, float v1) {
  Vertex v[4];
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    v[i].position = m.TransformPoint({xs[i], ys[i], 0});
    v[i].color = color;
    v[i].uv0 = {us[i], vs[i], 0};
  }
  list.AddQuad(v[0], v[1], v[2], v[3]);
}

}  // namespace

void BuildSprite(DrawList& list, const SpriteShape& shape, const Mat4& toWorld) {
  // At least 1, so the divisions into texture coordinates never divide by zero.
  const float tw = static_cast<float>(std::max(shape.textureWidth, 1));
  const float th = static_cast<float>(std::max(shape.textureHeight, 1));
  Rect r = shape.rect;
  if (r.w <= 0 || r.h <= 0) r = {0, 0, tw, th};
  const uint32_t color = shape.color.Packed();
  // Pivot 0.5 on a size of 2 gives an offset of -1, so the sprite spans -1 to 1 around its origin.
  const float ox = -shape.pivot.x * shape.size.x, oy = -shape.pivot.y * shape.size.y;
  const float ppu = shape.pixelsPerUnit > 0 ? shape.pixelsPerUnit : 100;

  // Flips mirror the picture in place: positions are mirrored, texture coordinates stay.
  auto place = [&](float x, float y, float* px, float* py) {
    *px = ox + (shape.flipX ? shape.size.x - x : x);
    *py = oy + (shape.flipY ? shape.size.y - y : y);
  };
  auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    float ax, ay, bx, by;
    place(x0, y0, &ax, &ay);
    place(x1, y1, &bx, &by);
    Emit(list, toWorld, color, ax, ay, bx, by, u0, v0, u1, v1);
  };

  if (shape.drawMode == SpriteDrawMode::Simple) {
    quad(0, 0, shape.size.x, shape.size.y, r.x / tw, r.y / th, (r.x + r.w) / tw, (r.y + r.h) / th);
    return;
  }
  const Span sx = Slices(shape.size.x, r.x, r.w, shape.border.x, shape.border.z, ppu, tw);
  const Span sy = Slices(shape.size.y, r.y, r.h, shape.border.y, shape.border.w, ppu, th);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const float x0 = sx.pos[i], x1 = sx.pos[i + 1], y0 = sy.pos[j], y1 = sy.pos[j + 1];
      // Skips empty cells, such as a border of zero or a middle used up by the borders.
      if (x0 == x1 || y0 == y1) continue;
      const bool middleX = i == 1, middleY = j == 1;
      if (shape.drawMode == SpriteDrawMode::Tiled && (middleX || middleY)) {
        // Repeat the middle of the region at its pixel size; the last tile is cut.
        const float tileW = middleX ? (r.w - shape.border.x - shape.border.z) / ppu : x1 - x0;
        const float tileH = middleY ? (r.h - shape.border.y - shape.border.w) / ppu : y1 - y0;
        // Borders that fill the region leave nothing to repeat, and the tile counts below divide
        // by these lengths.
        if (tileW <= 0 || tileH <= 0) continue;
        const float dirX = x1 > x0 ? 1.0f : -1.0f, dirY = y1 > y0 ? 1.0f : -1.0f;
        // The small slack in TileCount absorbs rounding: 3.00005 tiles count as 3, not as 3 and a
        // sliver.
        const int nx = TileCount(std::fabs(x1 - x0) / tileW);
        const int ny = TileCount(std::fabs(y1 - y0) / tileH);
        for (int ty = 0; ty < ny; ++ty) {
          const float a0 = y0 + dirY * tileH * ty;
          const float fy = std::min(1.0f, std::fabs(y1 - a0) / tileH);
          const float a1 = a0 + dirY * tileH * fy;
          for (int tx = 0; tx < nx; ++tx) {
            const float b0 = x0 + dirX * tileW * tx;
            // A span of 2.5 tiles gets three: the last starts at 2 with fx 0.5, so both its width
            // and its texture range are halved and the picture keeps its scale.
            const float fx = std::min(1.0f, std::fabs(x1 - b0) / tileW);
            const float b1 = b0 + dirX * tileW * fx;
            const float u1 = sx.tex[i] + (sx.tex[i + 1] - sx.tex[i]) * fx;
            const float v1 = sy.tex[j] + (sy.tex[j + 1] - sy.tex[j]) * fy;
            quad(b0, a0, b1, a1, sx.tex[i], sy.tex[j], u1, v1);
          }
        }
        continue;
      }
      quad(x0, y0, x1, y1, sx.tex[i], sy.tex[j], sx.tex[i + 1], sy.tex[j + 1]);
    }
  }
}

}  // namespace apsis::engine
