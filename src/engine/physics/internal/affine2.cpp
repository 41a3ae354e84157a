/*
 * Builds the affine map of a position, rotation and scale, and inverts such maps so that a point
 * can be taken back through them.
 */
#include "engine/physics/internal/affine2.hpp"

#include <numbers>

namespace apsis::engine::physics {

Affine2 Affine2::FromTRS(Vec2 position, float rotationDegrees, Vec2 scale) {
  double radians = static_cast<double>(rotationDegrees) * (std::numbers::pi / 180.0);
  float cs = static_cast<float>(std::cos(radians));
  float sn = static_cast<float>(std::sin(radians));
  return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Affine2 Affine2::Inverse() const {
  float det = Determinant();
  if (det == 0.0f || !std::isfinite(det)) return {};
  float inv = 1.0f / det;
  Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
  // The inverse offset is the inverted matrix applied to -t: scale 2 with tx = 4 gives r.a = 0.5
  // and r.tx = -2.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

}  // namespace apsis::engine::physics
