/*
 * Turns a strip of points into a ribbon of triangles in a draw list. A first pass over the
 * transformed points sums the length in the xy plane, a second writes a left and a right vertex
 * per point, and a last one joins neighbouring pairs. Width and colour follow the distance
 * covered, not the point index, so unevenly spaced points still blend evenly.
 */
#include "engine/render/line_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace apsis::engine {

namespace {
Vec2 Normal(Vec3 a, Vec3 b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // Coincident points have no direction; the zero normal leaves the join to the other segment.
  if (len < 1e-12f) return {0, 0};
  return {-dy / len, dx / len};
}
}  // namespace

void BuildLine(DrawList& list, const LineShape& shape, const Mat4& toWorld) {
  const size_t n = shape.points.size();
  if (n < 2) return;
  const bool loop = shape.loop && n > 2;
  const size_t count = loop ? n + 1 : n;  // a loop repeats its first point at the end
  // The modulo maps a loop's extra index n back to point 0.
  auto point = [&](size_t i) { return toWorld.TransformPoint(shape.points[i % n]); };

  float total = 0;
  for (size_t i = 1; i < count; ++i) {
    Vec3 a = point(i - 1), b = point(i);
    total += std::hypot(b.x - a.x, b.y - a.y);
  }
  // When all points coincide the total is 0; dividing by 1 instead keeps t at 0.
  const float safeTotal = total > 0 ? total : 1;

  uint32_t first = 0;
  Vertex* v = list.AddVertices(static_cast<uint32_t>(count * 2), &first);
  float along = 0;
  Vec3 prev = point(loop ? n - 1 : 0);
  for (size_t i = 0; i < count; ++i) {
    const Vec3 p = point(i);
    if (i > 0) along += std::hypot(p.x - prev.x, p.y - prev.y);
    // Join direction: mean of the neighbouring segment normals, lengthened to keep the width.
    Vec2 nIn{0, 0}, nOut{0, 0};
    if (i > 0) nIn = Normal(point(i - 1), p);
    else if (loop) nIn = Normal(point(n - 1), p);
    if (i + 1 < count) nOut = Normal(p, point(i + 1));
    else if (loop) nOut = Normal(p, point(1));
    Vec2 dir = nIn + nOut;
    float len = dir.Length();
    float scale = 1;
    // The normals cancel when the line doubles back on itself, so one side's normal is used alone.
    if (len < 1e-6f) {
      dir = nIn.Length() > 0 ? nIn : nOut;
    } else {
      dir = dir * (1.0f / len);
      const Vec2 ref = nOut.Length() > 0 ? nOut : nIn;
      const float c = dir.x * ref.x + dir.y * ref.y;
      // c is the cosine of half the turn: a 90 degree corner gives 0.707 and a scale of 1.414.
      // From 120 degrees on, the scale stays at 2 so that sharp corners don't grow long spikes.
      scale = c > 0.5f ? 1.0f / c : 2.0f;  // mitre limit
    }
    const float t = along / safeTotal;
    const float half = (shape.startWidth + (shape.endWidth - shape.startWidth) * t) * shape.widthMultiplier * 0.5f * scale;
    const uint32_t color = Color::Lerp(shape.startColor, shape.endColor, t).Packed();
    const float u = shape.textureMode == LineTextureMode::Tile ? along * shape.textureScale : t;
    Vertex& left = v[i * 2];
    Vertex& right = v[i * 2 + 1];
    left.position = {p.x + dir.x * half, p.y + dir.y * half, p.z};
    right.position = {p.x - dir.x * half, p.y - dir.y * half, p.z};
    left.color = right.color = color;
    left.uv0 = {u, 1, 0};
    right.uv0 = {u, 0, 0};
    left.uv1 = right.uv1 = {};
    left.uv2 = right.uv2 = {};
    prev = p;
  }
  for (size_t i = 0; i + 1 < count; ++i) {
    const uint32_t a = first + static_cast<uint32_t>(i * 2);
    list.AddTriangle(a, a + 1, a + 2);
    list.AddTriangle(a + 1, a + 3, a + 2);
  }
}

}  // namespace apsis::engine
