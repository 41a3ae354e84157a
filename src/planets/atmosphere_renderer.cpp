#include "planets/atmosphere_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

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

void AtmosphereRenderer::Draw(engine::DrawList& list, const engine::Mat4& toWorld) {
  material = withoutClouds && !CloudsMayShow(list.view, toWorld) ? withoutClouds : withClouds;
  MeshRenderer::Draw(list, toWorld);
}

}  // namespace apsis
