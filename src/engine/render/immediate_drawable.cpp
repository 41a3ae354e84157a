/*
 * Records shapes into shared flat arrays and replays them as draw items. Each recording call
 * checks its input and appends a Shape holding offsets into the point, colour and index arrays;
 * Draw later opens an item per shape and builds its triangles there. Offsets, unlike pointers,
 * stay valid while the arrays grow. Drawing does not consume the shapes, so the same set can be
 * drawn repeatedly until Clear.
 */
#include "engine/render/immediate_drawable.hpp"

#include <cmath>

#include "engine/render/font.hpp"
#include "engine/render/line_geometry.hpp"
#include "engine/render/text_geometry.hpp"

namespace apsis::engine {

namespace {
// Each segment spans 5 degrees (360 / 72).
constexpr int kDiscSegments = 72;
Vertex At(Vec3 position, uint32_t colour) {
  Vertex v;
  v.position = position;
  v.color = colour;
  return v;
}
}  // namespace

ImmediateDrawable::Shape ImmediateDrawable::Make(Kind kind, int order, std::size_t first, std::size_t count) {
  Shape s;
  s.kind = kind;
  s.order = order;
  s.first = static_cast<uint32_t>(first);
  s.count = static_cast<uint32_t>(count);
  return s;
}

// The arrays must be emptied together, since shapes index into the others. Clearing a vector keeps
// its capacity, so a rebuild every frame can reuse the memory.
void ImmediateDrawable::Clear() {
  shapes_.clear();
  points_.clear();
  colors_.clear();
  indices_.clear();
}

void ImmediateDrawable::Disc(Vec3 centre, float radius, Color color, int order) {
  // Written as a negated comparison so that a NaN radius is rejected as well.
  if (!(radius > 0) || color.a <= 0) return;
  Shape s = Make(Kind::Disc, order, points_.size(), 1);
  s.width = radius;
  s.start = color;
  points_.push_back(centre);
  shapes_.push_back(std::move(s));
}

void ImmediateDrawable::Strip(std::span<const Vec3> points, float width, Color start, Color end, bool loop, int order) {
  if (points.size() < 2 || !(width > 0)) return;
  Shape s = Make(Kind::Strip, order, points_.size(), points.size());
  s.width = width;
  s.start = start;
  s.end = end;
  s.loop = loop;
  points_.insert(points_.end(), points.begin(), points.end());
  shapes_.push_back(std::move(s));
}

void ImmediateDrawable::Dashed(Vec3 from, Vec3 to, float width, Color color, float dashesPerUnit, int order) {
  if (!(width > 0)) return;
  Shape s = Make(Kind::Dashed, order, points_.size(), 2);
  s.width = width;
  s.start = s.end = color;
  s.scale = dashesPerUnit;
  points_.push_back(from);
  points_.push_back(to);
  shapes_.push_back(std::move(s));
}

void ImmediateDrawable::Triangles(std::span<const Vec3> vertices, std::span<const Color> colors,
                                  std::span<const int> indices, int order) {
  // A bad mesh is dropped whole before anything is appended, so the arrays never hold part of one.
  if (vertices.empty() || colors.size() != vertices.size() || indices.size() % 3 != 0) return;
  for (int i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return;
  Shape s = Make(Kind::Triangles, order, points_.size(), vertices.size());
  s.firstIndex = static_cast<uint32_t>(indices_.size());
  s.indexCount = static_cast<uint32_t>(indices.size());
  points_.insert(points_.end(), vertices.begin(), vertices.end());
  // Mesh colours use the same offsets as their points, but other shapes add points without
  // colours, so the gap is filled first. After a disc (1 point) and a strip of 4, a mesh starts at
  // point 5: colors_ grows to 5 and its own colours follow from there.
  colors_.resize(points_.size() - vertices.size());
  colors_.insert(colors_.end(), colors.begin(), colors.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  shapes_.push_back(std::move(s));
}

void ImmediateDrawable::Text(std::string text, Vec3 position, float size, Color color, int order) {
  if (text.empty() || color.a <= 0 || !(size > 0)) return;
  Shape s = Make(Kind::Text, order, points_.size(), 1);
  s.width = size;
  s.start = color;
  s.text = std::move(text);
  points_.push_back(position);
  shapes_.push_back(std::move(s));
}

// The node transform is ignored because the points are already in world space.
void ImmediateDrawable::Draw(DrawList& list, const Mat4&) {
  const Mat4 identity;
  Font* font = nullptr;
  for (const Shape& s : shapes_) {
    DrawState state;
    state.material = material.get();
    state.sortingLayer = sortingLayer;
    state.order = sortingOrder + s.order;
    state.depth = points_[s.first].z;
    switch (s.kind) {
      case Kind::Disc: {
        list.Begin(state);
        const Vec3 c = points_[s.first];
        const uint32_t colour = s.start.Packed();
        list.AddVertex(At(c, colour));
        for (int i = 0; i < kDiscSegments; ++i) {
          float a = 6.2831853f * i / kDiscSegments;
          list.AddVertex(At({c.x + std::cos(a) * s.width, c.y + std::sin(a) * s.width, c.z}, colour));
        }
        // Vertex 0 is the centre and 1 to 72 the rim. The modulo closes the fan: for i = 71 the
        // last corner is 1 + 72 % 72 = 1.
        for (uint32_t i = 0; i < kDiscSegments; ++i) list.AddTriangle(0, 1 + i, 1 + (i + 1) % kDiscSegments);
        list.End();
        break;
      }
      case Kind::Strip:
      case Kind::Dashed: {
        LineShape line;
        line.points = std::span<const Vec3>(points_.data() + s.first, s.count);
        line.loop = s.loop;
        line.startWidth = line.endWidth = s.width;
        line.startColor = s.start;
        line.endColor = s.end;
        // Without a dash texture the segment is drawn as a solid line.
        if (s.kind == Kind::Dashed && dashTexture) {
          state.texture = dashTexture.get();
          line.textureMode = LineTextureMode::Tile;
          line.textureScale = s.scale;
        }
        list.Begin(state);
        BuildLine(list, line, identity);
        list.End();
        break;
      }
      case Kind::Triangles: {
        list.Begin(state);
        for (uint32_t i = 0; i < s.count; ++i)
          list.AddVertex(At(points_[s.first + i], colors_[s.first + i].Packed()));
        // Indices go in as recorded: they count from the mesh's own first vertex, not from the
        // start of points_.
        for (uint32_t i = 0; i < s.indexCount; i += 3)
          list.AddTriangle(indices_[s.firstIndex + i], indices_[s.firstIndex + i + 1], indices_[s.firstIndex + i + 2]);
        list.End();
        break;
      }
      case Kind::Text: {
        // The font is fetched only once a text shape turns up. If there is none, the break leaves
        // just the switch, before an item is opened, and the remaining shapes are still drawn.
        if (!font) font = Font::Default();
        if (!font) break;
        state.texture = font->atlas().get();
        TextStyle style;
        style.size = s.width;
        style.alignment = TextAlignment::Center;
        style.color = s.start;
        list.Begin(state);
        BuildText(list, *font, s.text, style, Mat4::Trs(points_[s.first], 0, {1, 1, 1}));
        list.End();
        break;
      }
    }
  }
}

}  // namespace apsis::engine
