#include "planets/atmosphere_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace apsis {

bool AtmosphereRenderer::CloudsMayShow(const std::optional<engine::ViewBounds>& view,
                                       const engine::Mat4& toWorld) const {
  if (!(cloudLow <= cloudHigh)) return false;
  if (!view || !mesh) return true;
  // The disc is a fan of rim - 2 triangles round its centre vertex.
  const double rim = static_cast<double>(mesh->vertices.size()) - 2;
  if (rim < 3) return true;
  // Vertex 0 is the centre, vertex 1 on the rim.
  const engine::Vec3 centre = toWorld.TransformPoint(mesh->vertices[0]);
  const engine::Vec3 edge = toWorld.TransformPoint(mesh->vertices[1]);
  const double cx = centre.x, cy = centre.y, z = centre.z;
  const double radius = std::hypot(static_cast<double>(edge.x) - cx, static_cast<double>(edge.y) - cy);
  double s = 1;
  if (view->perspective) s = z - view->eyeZ;
  if (!(s > 0) || !(radius > 0)) return true;
  const double hw = view->halfWidth * s, hh = view->halfHeight * s;
  const double dx = std::abs(cx - view->x), dy = std::abs(cy - view->y);
  const double nearest = std::hypot(std::max(dx - hw, 0.0), std::max(dy - hh, 0.0));
  const double farthest = std::hypot(dx + hw, dy + hh);
  // Inside a fan triangle the radial set is the distance along the normal of the triangle's rim
  // edge: between |p| / radius and that over cos(pi / rim). The slack covers the shader's float
  // rounding (about 1e-7 of the radius).
  const double low = nearest / radius * (1 - 1e-5);
  const double high = farthest / (radius * std::cos(std::numbers::pi / rim)) * (1 + 1e-5);
  if (!std::isfinite(low) || !std::isfinite(high)) return true;
  return high >= cloudLow && low <= cloudHigh;
}

namespace {

struct Texel {
  double r, g, b, a;
};

Texel TexelAt(const engine::Image& image, int i) {
  const uint8_t* p = image.At(std::clamp(i, 0, image.width - 1), 0);
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

// The texel interval a bilinear, clamped read at g falls in: -1 and width - 1 are the constant
// ends, interval k lies between the centres of texels k and k + 1.
int Interval(double g, int width) {
  return static_cast<int>(std::clamp(std::floor(g * width - 0.5), -1.0, static_cast<double>(width - 1)));
}

// The material's "_Color" tint when its shader has one (set, or the shader's default).
engine::Color Tint(const engine::Material& material) {
  if (material.HasProperty("_Color")) return material.GetColor("_Color");
  if (material.shader())
    for (const auto& u : material.shader()->uniforms())
      if (u.name == "_Color") return {u.defaults[0], u.defaults[1], u.defaults[2], u.defaults[3]};
  return {};
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

bool AtmosphereRenderer::SeeSky(const engine::DrawList& list, const engine::Mat4& toWorld, float grow,
                                SkyView* out) const {
  if (!list.camera || !mesh || !gradient || !withoutClouds || material != withoutClouds) return false;
  const engine::Mesh& m = *mesh;
  const engine::Image& image = *gradient;
  if (m.vertices.size() < 5 || m.uv0.size() != m.vertices.size() || !m.colors.empty()) return false;
  if (image.height != 1 || image.width < 1 || image.channels != 4) return false;
  // The texture must be read as the colours below assume: bilinear, clamped, of the image's size.
  const auto texture = withoutClouds->GetTexture("_GradientTex");
  if (!texture || texture->width() != image.width || texture->height() != 1 ||
      texture->filter() != engine::TextureFilter::Bilinear || texture->wrap() != engine::TextureWrap::Clamp)
    return false;

  const engine::CameraView& camera = *list.camera;
  const engine::Vec3 c3 = toWorld.TransformPoint(m.vertices[0]);
  const double depth = static_cast<double>(c3.z) - camera.position.z;
  if (!(depth > camera.nearClip && depth < camera.farClip)) return false;
  const float w = static_cast<float>(camera.pixelWidth), h = static_cast<float>(camera.pixelHeight);
  const auto d = static_cast<float>(depth);
  engine::Vec3* at = out->at;
  at[0] = camera.ScreenToWorld({-grow, -grow, d});
  at[1] = camera.ScreenToWorld({w + grow, -grow, d});
  at[2] = camera.ScreenToWorld({-grow, h + grow, d});
  at[3] = camera.ScreenToWorld({w + grow, h + grow, d});
  const double cx = c3.x, cy = c3.y;
  // A pixel's size: no fan edge may come nearer the view than that.
  const double margin = std::hypot(static_cast<double>(at[2].x) - at[0].x, static_cast<double>(at[2].y) - at[0].y) /
                        (std::max(1.0f, h) + 2 * grow);
  if (!(margin > 0)) return false;

  // The fan triangle round the first corner (and its neighbours, for rounding): triangle k joins the
  // centre to rim vertices k + 1 and k + 2.
  const int rim = static_cast<int>(m.vertices.size()) - 2;
  auto rimPoint = [&](int k) { return toWorld.TransformPoint(m.vertices[1 + (k % rim + rim) % rim]); };
  const engine::Vec3 r0 = rimPoint(0), r1 = rimPoint(1);
  const double a0 = std::atan2(r0.y - cy, r0.x - cx);
  const double step = std::remainder(std::atan2(r1.y - cy, r1.x - cx) - a0, 2 * std::numbers::pi);
  if (!(std::abs(step) > 0)) return false;
  const double turn = std::remainder(std::atan2(at[0].y - cy, at[0].x - cx) - a0, 2 * std::numbers::pi) / step;
  const int guess = static_cast<int>(std::floor(turn));
  double u[4];
  bool inside = false;
  for (int k = guess - 1; k <= guess + 1 && !inside; ++k) {
    const int t = (k % rim + rim) % rim;
    const engine::Vec3 a3 = rimPoint(t), b3 = rimPoint(t + 1);
    const double px[3] = {cx, a3.x, b3.x}, py[3] = {cy, a3.y, b3.y};
    const double pu[3] = {m.uv0[0].y, m.uv0[1 + t].y, m.uv0[2 + t].y};
    const double area = Cross(px[1] - px[0], py[1] - py[0], px[2] - px[0], py[2] - py[0]);
    if (!(std::abs(area) > 0)) continue;
    inside = true;
    for (int i = 0; i < 4 && inside; ++i) {
      // Barycentric weights; each edge must lie a margin away.
      double weight[3];
      for (int e = 0; e < 3; ++e) {
        const int p = (e + 1) % 3, q = (e + 2) % 3;
        const double edge = std::hypot(px[q] - px[p], py[q] - py[p]);
        const double signedArea = Cross(px[q] - px[p], py[q] - py[p], at[i].x - px[p], at[i].y - py[p]);
        weight[e] = signedArea / area;
        if (!(signedArea / area * std::abs(area) >= margin * edge)) inside = false;
      }
      u[i] = weight[0] * pu[0] + weight[1] * pu[1] + weight[2] * pu[2];
    }
  }
  if (!inside) return false;

  // The gradient coordinate as the shader has it before its clamp: affine over the view, so its
  // extremes lie at the corners. The clamp only reaches into the constant end intervals.
  const double multiplier = withoutClouds->GetFloat("_GradientMultiplier");
  double low = 1e300, high = -1e300;
  for (int i = 0; i < 4; ++i) {
    out->g[i] = u[i] * (multiplier + 1) - multiplier;
    low = std::min(low, out->g[i]);
    high = std::max(high, out->g[i]);
  }
  out->first = Interval(low, image.width);
  out->last = Interval(high, image.width);
  if (out->last - out->first >= kMaxBands) return false;
  const uint32_t packed = color.Packed();  // the vertex colour, as the mesh would carry it
  const engine::Color tint = Tint(*withoutClouds);
  out->scale[0] = (packed & 0xff) / 255.0 * tint.r;
  out->scale[1] = ((packed >> 8) & 0xff) / 255.0 * tint.g;
  out->scale[2] = ((packed >> 16) & 0xff) / 255.0 * tint.b;
  out->scale[3] = (packed >> 24) / 255.0 * tint.a;
  out->opaque = out->scale[3] == 1;
  for (int k = out->first; k <= out->last + 1 && out->opaque; ++k) out->opaque = TexelAt(image, k).a == 1;
  return true;
}

engine::Color AtmosphereRenderer::SkyColour(const SkyView& view, double g, int interval) const {
  const engine::Image& image = *gradient;
  const Texel low = TexelAt(image, interval), high = TexelAt(image, interval + 1);
  const double f = std::clamp(std::clamp(g, 0.0, 1.0) * image.width - 0.5 - interval, 0.0, 1.0);
  auto mix = [&](double p, double q, int c) { return static_cast<float>((p + (q - p) * f) * view.scale[c]); };
  return {mix(low.r, high.r, 0), mix(low.g, high.g, 1), mix(low.b, high.b, 2), mix(low.a, high.a, 3)};
}

void AtmosphereRenderer::Draw(engine::DrawList& list, const engine::Mat4& toWorld) {
  const bool clouds = !withoutClouds || CloudsMayShow(list.view, toWorld);
  material = clouds ? withClouds : withoutClouds;
  if (clouds) return MeshRenderer::Draw(list, toWorld);
  engine::DrawState state;
  state.sortingLayer = sortingLayer;
  state.order = sortingOrder;
  state.depth = toWorld.At(2, 3);
  SkyView sky;
  if (SeeSky(list, toWorld, 0, &sky) && sky.opaque && sky.first == sky.last) {
    engine::Color corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = SkyColour(sky, sky.g[i], sky.first);
    state.material = material.get();
    list.SetBackground(state, corners);
    return;
  }
  // Otherwise one band of vertex colours per texel interval over the view (a pixel beyond it), in
  // the disc's place: the view's quad cut where the gradient coordinate crosses texel centres.
  if (!flat_) flat_ = engine::Material::Create("unlit");
  if (flat_ && SeeSky(list, toWorld, 1, &sky)) {
    state.material = flat_.get();
    list.Begin(state);
    const double width = gradient->width;
    const int around[4] = {0, 1, 3, 2};  // the quad's corners in turn
    for (int k = sky.first; k <= sky.last; ++k) {
      // Sutherland-Hodgman against g >= from and g <= to; a convex quad cut twice has at most 6 corners.
      struct Corner {
        engine::Vec3 at;
        double g;
      };
      Corner polygon[8], cut[8];
      int n = 4;
      for (int i = 0; i < 4; ++i) polygon[i] = {sky.at[around[i]], sky.g[around[i]]};
      const double from = k > sky.first ? (k + 0.5) / width : -1e300;
      const double to = k < sky.last ? (k + 1.5) / width : 1e300;
      for (int side = 0; side < 2; ++side) {
        const double edge = side == 0 ? from : to, sign = side == 0 ? 1 : -1;
        int m = 0;
        for (int i = 0; i < n; ++i) {
          const Corner& p = polygon[i];
          const Corner& q = polygon[(i + 1) % n];
          const double dp = (p.g - edge) * sign, dq = (q.g - edge) * sign;
          if (dp >= 0) cut[m++] = p;
          if ((dp >= 0) != (dq >= 0)) {
            const double t = dp / (dp - dq);
            const auto lerp = [&](float a, float b) { return static_cast<float>(a + (b - a) * t); };
            cut[m++] = {{lerp(p.at.x, q.at.x), lerp(p.at.y, q.at.y), lerp(p.at.z, q.at.z)}, edge};
          }
        }
        n = m;
        std::copy(cut, cut + m, polygon);
      }
      if (n < 3) continue;
      uint32_t first = 0;
      engine::Vertex* v = list.AddVertices(static_cast<uint32_t>(n), &first);
      for (int i = 0; i < n; ++i) {
        v[i] = {};
        v[i].position = polygon[i].at;
        v[i].color = SkyColour(sky, polygon[i].g, k).Packed();
      }
      for (int i = 1; i + 1 < n; ++i) list.AddTriangle(first, first + i, first + i + 1);
    }
    list.End();
    return;
  }
  MeshRenderer::Draw(list, toWorld);
}

}  // namespace apsis
