/*
 * Builds the drawn mesh and the collider outline of a textured strip from its spine points.
 * GetMeshPoints cuts the spine into start and end pairs, BuildMesh turns each pair into a
 * four-cornered piece, and Generate hands the result to the node's renderer. The outline comes
 * straight from the spine points, so the draw mode does not affect it. Awake runs both steps, so
 * the fields must be filled before it. SetTypeUtility changes one number of a point later and has
 * the picture rebuilt.
 */
#include "parts/sprite_mesh.hpp"

#include <algorithm>
#include <cmath>

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/texture.hpp"
#include "parts/orientation.hpp"
#include "parts/utility.hpp"

namespace apsis {

namespace {

float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
float LerpClamped(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vector2 LerpClamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }
// Equal ends give 0 instead of a division by zero, which happens when the borders leave no middle.
float InverseLerp(float a, float b, float v) { return a == b ? 0 : Clamp01((v - a) / (b - a)); }

// One piece between spine points a and b: start and end points (nothing when size <= 0).
void CreateSegment(float start, float size, float startUv, float endUv, const SpriteMeshData::Point& a,
                   const SpriteMeshData::Point& b, float o, std::vector<SpriteMeshData::Point>& out) {
  // Written as a negated test so that a NaN size is dropped as well as a zero or negative one.
  if (!(size > 0)) return;
  const float span = b.uv - a.uv;
  if (span == 0) return;
  // Start and size are spine positions with the centre offset already removed, so the same offset
  // is taken from a.uv. On a section from uv 1 to 3 with o = 0, start 1.5 and size 1 give t0 =
  // 0.25 and t1 = 0.75.
  const float t0 = (start - (a.uv - o)) / span, t1 = (start + size - (a.uv - o)) / span;
  out.push_back({LerpClamped(a.position, b.position, t0), LerpClamped(a.width, b.width, t0), startUv, a.color});
  // Only the start point's colour is used for a piece, so the end point carries an empty one.
  out.push_back({LerpClamped(a.position, b.position, t1), LerpClamped(a.width, b.width, t1), endUv, Color{0, 0, 0, 0}});
}

// The crossing of the segments p-q and r-s's lines, or nothing when they are parallel.
bool Crossing(Vector2 p, Vector2 q, Vector2 r, Vector2 s, Vector2& out) {
  // Solves p + d1 * t on the line through r and s with cross products. The denominator is 0 for
  // parallel lines and for a segment of no length.
  const Vector2 d1 = q - p, d2 = s - r;
  const float den = engine::Cross(d1, d2);
  if (std::fabs(den) < 1e-12f) return false;
  out = p + d1 * (engine::Cross(r - p, d2) / den);
  return true;
}

std::shared_ptr<engine::Texture> TextureOf(const SpriteRef& s) {
  return s.texture.empty() ? nullptr : engine::Texture::Load(s.texture);
}

}  // namespace

// A border of 32 on a sprite 128 high gives 0.25. A height of 0 stands for the whole texture in
// BuildMesh, and borders then count as 0.
float SpriteMeshData::GetBottomBorderSize() const { return sprite.h > 0 ? sprite.borderBottom / sprite.h : 0; }
float SpriteMeshData::GetTopBorderSize() const { return sprite.h > 0 ? sprite.borderTop / sprite.h : 0; }

std::vector<SpriteMeshData::Point> SpriteMeshData::GetMeshPoints() const {
  std::vector<Point> out;
  const size_t n = points.size();
  if (n < 2) return out;
  // The points' own uv values go straight to the texture here, without centerOffset or borders. An
  // inner point appears twice, as the end of one piece and the start of the next, so three points
  // give four entries.
  if (drawMode == DrawMode::Default) {
    for (size_t i = 0; i + 1 < n; ++i) {
      out.push_back(points[i]);
      out.push_back(points[i + 1]);
      out.back().color = Color{0, 0, 0, 0};
    }
    return out;
  }
  const float o = centerOffset, c = GetBottomBorderSize(), d = GetTopBorderSize();
  const float bs = borderScale != 0 ? borderScale : 1;
  // S and E are the strip's ends, K the end of the bottom border and T the start of the top one,
  // so uv must grow along the spine. With uv from 0 to 4, no offset, borders of 0.25 and
  // borderScale 1, K is 0.25 and T is 3.75.
  const float S = points[0].uv - o, E = points[n - 1].uv - o;
  const float T = E - d * bs, K = S + c * bs;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Point& a = points[i];
    const Point& b = points[i + 1];
    const float f = a.uv - o, g = b.uv - o;
    // Bottom border.
    {
      const float L = Utility::OverlapAmount(f, g, S, K), s = std::max(f - S, 0.f);
      CreateSegment(f, L, s, s + L / bs, a, b, o, out);
    }
    // The whole middle, K to T, is mapped onto the texture between the borders. With K = 0.25, T =
    // 3.75 and borders of 0.25, spine position 2 lies halfway and gets texture position 0.25 + 0.5
    // * 0.5 = 0.5.
    if (drawMode == DrawMode::Stretch) {
      const float start = std::max(f, K), L = Utility::OverlapAmount(f, g, K, T);
      const float m1 = InverseLerp(K, T, start), m2 = InverseLerp(K, T, start + L);
      CreateSegment(start, L, c + (1 - d - c) * m1, c + (1 - d - c) * m2, a, b, o, out);
    } else if (drawMode == DrawMode::Repeat) {
      // R is the spine length of one tile. Borders that fill the sprite, or a tileScale of 0,
      // would give tiles of no length, so nothing is laid then. With borders of 0.25 and tileScale
      // 1, R is 0.5 and kMaxTiles tiles reach 10 along the spine.
      const float R = (1 - c - d) * tileScale;
      if (R > 0)
        for (int j = 0; j < kMaxTiles; ++j) {
          // Ending at T cuts the last tile short, and its texture is cut by the same share: 0.2
          // left of a 0.5 tile shows 0.25 to 0.45.
          const float L = Utility::OverlapAmount(f, std::min(g, T), K + R * j, K + R * (j + 1));
          CreateSegment(std::max(f, K + R * j), L, c, c + L * (1 - c - d) / R, a, b, o, out);
        }
    } else if (drawMode == DrawMode::Clamp) {
      CreateSegment(std::max(K, f), Utility::OverlapAmount(f, g, K, c), c, c, a, b, o, out);
      CreateSegment(std::max(f, c), Utility::OverlapAmount(f, g, c, 1 - d), c, 1 - d, a, b, o, out);
      CreateSegment(std::max(1 - d, f), Utility::OverlapAmount(f, g, 1 - d, T), 1 - d, 1 - d, a, b, o, out);
    }
    // Top border.
    {
      // E corresponds to texture position 1, so a section starting inside the border continues
      // from there: with E = 4 and borderScale 1, f = 3.9 starts at 0.9.
      const float L = Utility::OverlapAmount(f, g, T, E), s = std::max(f - E + 1, 1 - d);
      CreateSegment(std::max(f, T), L, s, s + L / bs, a, b, o, out);
    }
  }
  return out;
}

void SpriteMeshData::BuildMesh(engine::Mesh& mesh, Vector2 spriteTextureSize, Vector2 shadeTextureSize) const {
  mesh.Clear();
  const std::vector<Point> pieces = GetMeshPoints();
  // A positive cutout moves the left edge inwards, a negative one the right edge. At 0.25 kL is
  // 0.5 and kR stays 1, which removes a quarter of the full width; at 1 the left edge meets the
  // right one.
  const float kL = std::clamp(1 - 2 * cutout, -1.f, 1.f), kR = std::clamp(1 + 2 * cutout, -1.f, 1.f);
  const SpriteRef& shadeRef = shade.empty() ? sprite : shade;
  // Horizontal ends and the bottom/top of the sprite's region, in texture coordinates.
  auto region = [&](const SpriteRef& s, Vector2 size, float& uL, float& uR, float& y0, float& y1) {
    const float W = size.x > 0 ? size.x : 1, H = size.y > 0 ? size.y : 1;
    const float x = s.w > 0 ? s.x : 0, w = s.w > 0 ? s.w : W;
    y0 = (s.h > 0 ? s.y : 0) / H;
    y1 = (s.h > 0 ? s.y + s.h : H) / H;
    // Only one of the two ends moves, depending on the sign of cutoutUV. On a region from 0 to 1,
    // 0.25 gives uL = 0.25 and uR = 1, the same share that an equal cutout takes from the shape.
    uL = LerpClamped(x / W, (x + w) / W, Clamp01(cutoutUV));
    uR = LerpClamped((x + w) / W, x / W, Clamp01(-cutoutUV));
  };
  float mL, mR, mB, mT, sL, sR, sB, sT;
  region(sprite, spriteTextureSize, mL, mR, mB, mT);
  region(shadeRef, shadeTextureSize, sL, sR, sB, sT);
  // Only the shade is mirrored; the sprite keeps its direction.
  if (flipX) std::swap(sL, sR);

  for (size_t k = 0; k + 1 < pieces.size(); k += 2) {
    const Point& p0 = pieces[k];
    const Point& p1 = pieces[k + 1];
    // Corner order is bottom left, bottom right, top left, top right. The weights, texture
    // coordinates and triangle indices below depend on it.
    const Vector2 q[4] = {{p0.position.x - p0.width * kL, p0.position.y},
                          {p0.position.x + p0.width * kR, p0.position.y},
                          {p1.position.x - p1.width * kL, p1.position.y},
                          {p1.position.x + p1.width * kR, p1.position.y}};
    // Perspective-correct weights from the diagonals' crossing; a degenerate piece (a tip of width
    // 0, no height) keeps the plain mapping.
    float w[4] = {1, 1, 1, 1};
    Vector2 cross;
    if (Crossing(q[1], q[2], q[0], q[3], cross)) {
      float dist[4];
      for (int i = 0; i < 4; ++i) dist[i] = (q[i] - cross).Length();
      // Each weight is the full diagonal divided by the part beyond the crossing. A piece with
      // half widths 1 below and 0.5 above has diagonals split 2 to 1, giving 3 at the bottom
      // corners and 1.5 at the top; a rectangle gets 2 everywhere, which bends nothing.
      const float cand[4] = {(dist[0] + dist[3]) / dist[3], (dist[1] + dist[2]) / dist[2],
                             (dist[1] + dist[2]) / dist[1], (dist[0] + dist[3]) / dist[0]};
      if (std::all_of(cand, cand + 4, [](float v) { return std::isfinite(v) && v > 0; }))
        std::copy(cand, cand + 4, w);
    }
    const float vB = mB + (mT - mB) * p0.uv, vT = mB + (mT - mB) * p1.uv;
    const float shB = sB + (sT - sB) * p0.uv, shT = sB + (sT - sB) * p1.uv;
    const Vector2 main[4] = {{mL, vB}, {mR, vB}, {mL, vT}, {mR, vT}};
    const Vector2 shadeUv[4] = {{sL, shB}, {sR, shB}, {sL, shT}, {sR, shT}};
    const Color col = p0.color.a != 0 ? p0.color : color;
    const int32_t base = static_cast<int32_t>(mesh.vertices.size());
    for (int i = 0; i < 4; ++i) {
      mesh.vertices.push_back({q[i].x, q[i].y, 0});
      // The coordinates are stored multiplied by the weight, and the third number is the weight
      // minus 1. Dividing by that number plus 1 after interpolation gives the projective
      // coordinate; plain mapping stores 0 there.
      mesh.uv0.push_back({main[i].x * w[i], main[i].y * w[i], w[i] - 1});
      mesh.uv1.push_back({shadeUv[i].x * w[i], shadeUv[i].y * w[i], w[i] - 1});
      mesh.colors.push_back(col);
    }
    // Both triangles share the diagonal 1-2 and wind the same way; base shifts them past the
    // vertices of earlier pieces.
    for (int32_t t : {0, 2, 1, 1, 2, 3}) mesh.triangles.push_back(base + t);
  }
}

std::vector<Vector2> SpriteMeshData::ColliderOutline() const {
  const float kL = std::clamp(1 - 2 * cutout, -1.f, 1.f), kR = std::clamp(1 + 2 * cutout, -1.f, 1.f);
  std::vector<Vector2> outline;
  const size_t n = points.size();
  auto add = [&](Vector2 p) {
    // Non-finite points are left out, and a tip of width 0 adds its left and right point only
    // once. Half width 1 at the base and 0 at the tip gives a triangle of three points.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (outline.empty() || !(outline.back() == p)) outline.push_back(p);
  };
  for (size_t i = 0; i < n; ++i) add({points[i].position.x - points[i].width * kL, points[i].position.y});
  for (size_t i = n; i-- > 0;) add({points[i].position.x + points[i].width * kR, points[i].position.y});
  // A closed outline: the last point must not repeat the first either.
  if (outline.size() > 1 && outline.back() == outline.front()) outline.pop_back();
  if (outline.size() < 3) {
    engine::LogInfo("{} has a sprite mesh outline of fewer than three points; its collider is left as it was", Name());
    outline.clear();
  }
  return outline;
}

// True for angles from 0 to 45 and from 225 to 360: 0 and 270 mirror, 90 and 180 do not. An angle
// of -90 is first brought to 270.
bool SpriteMeshData::FlipXFor(const Orientation& orientation) {
  int a = 180 * orientation;
  if (a < 0) a += 360;
  if (a > 360) a -= 360;
  return a < 46 || a > 224;
}

std::string SpriteMesh::Name() const { return node() ? node()->name() : SpriteMeshData::Name(); }

void SpriteMesh::Generate() {
  // Leaving early keeps whatever the renderer showed before.
  if (points.size() < 2 || sprite.empty() || !node()) return;
  auto texture = TextureOf(sprite);
  if (!texture) return;
  auto shadeTexture = shade.empty() ? texture : TextureOf(shade);
  if (!shadeTexture) shadeTexture = texture;
  auto* renderer = node()->GetComponent<engine::MeshRenderer>();
  // The material is set only on a renderer added here; one already on the node keeps its own.
  if (!renderer) {
    renderer = node()->AddComponent<engine::MeshRenderer>();
    renderer->material = engine::Material::Shared("part");
  }
  renderer->texture = texture;
  renderer->shade = shadeTexture;
  renderer->SetSortingLayerName(SortingLayerName);
  renderer->sortingOrder = SortingOrder;
  // A new mesh is filled and then put in place, so a holder of the previous one does not see it
  // change.
  auto mesh = std::make_shared<engine::Mesh>();
  BuildMesh(*mesh, {static_cast<float>(texture->width()), static_cast<float>(texture->height())},
            {static_cast<float>(shadeTexture->width()), static_cast<float>(shadeTexture->height())});
  renderer->mesh = std::move(mesh);
}

void SpriteMesh::GenerateCollider() {
  if (!node()) return;
  auto* collider = node()->GetComponent<engine::PolygonCollider>();
  if (!collider) return;
  std::vector<Vector2> outline = ColliderOutline();
  // An unusable outline leaves the collider's present paths alone.
  if (outline.empty()) return;
  collider->SetPaths({std::move(outline)});
}

void SpriteMesh::Awake() {
  Generate();
  GenerateCollider();
}

void SetTypeUtility::Exec(PartData::Switch::Output::MeshSetType input, SpriteMeshData& mesh,
                          const SpriteMeshData& original, int point, float floatValue) {
  if (point < 0 || static_cast<size_t>(point) >= mesh.points.size() ||
      static_cast<size_t>(point) >= original.points.size()) {
    engine::LogInfo("A SetMesh output names point {} of a spine of {}; skipped", point, mesh.points.size());
    return;
  }
  using Kind = PartData::Switch::Output::MeshSetType;
  SpriteMeshData::Point& p = mesh.points[point];
  const SpriteMeshData::Point& o = original.points[point];
  float* target = nullptr;
  float from = 0;
  switch (input) {
    case Kind::Width: target = &p.width; from = o.width; break;
    case Kind::PosX: target = &p.position.x; from = o.position.x; break;
    case Kind::PosY: target = &p.position.y; from = o.position.y; break;
    case Kind::UVy: target = &p.uv; from = o.uv; break;
  }
  // The value starts from the original, not from the current point, so repeated calls do not add
  // up: an original width of 1 with 0.5 gives 1.5 each time.
  const float value = from + floatValue;
  // An unknown kind leaves target null. An equal value skips the rebuild, and a non-finite one
  // never reaches the spine.
  if (!target || *target == value || !std::isfinite(value)) return;
  *target = value;
  mesh.Generate();
}

namespace {

// A number member of an object; def when missing or of another type (never throws).
float Num(const engine::Json& obj, const char* key, float def) {
  if (!obj.is_object()) return def;
  auto it = obj.find(key);
  float v = def;
  return it != obj.end() && engine::field_io::Read(*it, v) ? v : def;
}

// A missing texture or rect keeps the present value, but a rect that is given resets its missing
// numbers to 0, and missing borders become 0.
bool ReadSpriteRef(const engine::Json& j, SpriteRef& s) {
  if (!j.is_object()) return false;
  if (auto it = j.find("texture"); it != j.end() && it->is_string()) s.texture = it->get<std::string>();
  if (auto it = j.find("rect"); it != j.end()) {
    s.x = Num(*it, "x", 0);
    s.y = Num(*it, "y", 0);
    s.w = Num(*it, "w", 0);
    s.h = Num(*it, "h", 0);
  }
  s.borderBottom = Num(j, "borderBottom", 0);
  s.borderTop = Num(j, "borderTop", 0);
  return true;
}

// The default fills each missing channel. Points use 0, so one without an alpha falls back to the
// mesh's colour; the mesh itself uses 1 and stays opaque.
Color ReadColor(const engine::Json& j, float def) {
  return {Num(j, "r", def), Num(j, "g", def), Num(j, "b", def), Num(j, "a", def)};
}

}  // namespace

void SpriteMesh::RegisterType(engine::Registry& registry) {
  using engine::FieldKind;
  using engine::Json;
  using engine::RefResolver;
  registry.Register<SpriteMesh>("SpriteMesh")
      .Field("sprite", FieldKind::Other, [](SpriteMesh& m, const Json& j, const RefResolver*) { ReadSpriteRef(j, m.sprite); })
      .Field("shade", FieldKind::Other, [](SpriteMesh& m, const Json& j, const RefResolver*) { ReadSpriteRef(j, m.shade); })
      .Field("drawMode", FieldKind::Int,
             [](SpriteMesh& m, const Json& j, const RefResolver*) {
               // The range test comes before the cast so that drawMode only takes declared values.
               if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 3) m.drawMode = static_cast<DrawMode>(j.get<int>());
             })
      .Field("borderScale", &SpriteMesh::borderScale)
      .Field("centerOffset", &SpriteMesh::centerOffset)
      .Field("tileScale", &SpriteMesh::tileScale)
      .Field("color", FieldKind::Other,
             [](SpriteMesh& m, const Json& j, const RefResolver*) {
               if (j.is_object()) m.color = ReadColor(j, 1);
             })
      .Field("cutout", &SpriteMesh::cutout)
      .Field("cutoutUV", &SpriteMesh::cutoutUV)
      .Field("flipX", &SpriteMesh::flipX)
      .Field("points", FieldKind::List,
             [](SpriteMesh& m, const Json& j, const RefResolver*) {
               if (!j.is_array()) return;
               // A given list replaces the old spine completely. Entries that are not objects are
               // left out, so later points move down in the index that SetTypeUtility::Exec uses.
               m.points.clear();
               for (const Json& p : j) {
                 if (!p.is_object()) continue;
                 Point pt;
                 if (auto it = p.find("position"); it != p.end()) pt.position = {Num(*it, "x", 0), Num(*it, "y", 0)};
                 pt.width = Num(p, "width", 0);
                 pt.uv = Num(p, "uv", 0);
                 if (auto it = p.find("color"); it != p.end() && it->is_object()) pt.color = ReadColor(*it, 0);
                 m.points.push_back(pt);
               }
             })
      .Field("SortingLayerName", &SpriteMesh::SortingLayerName)
      .Field("SortingOrder", &SpriteMesh::SortingOrder);
}

}  // namespace apsis
