/*
 * Maps between world space and the camera's pixels in two ways: as float matrices, and in double
 * for single points and culling bounds. Both shift by the position, turn about z and scale by the
 * visible half extents. The clip planes enter only Projection, so the point conversions also
 * accept depths outside them.
 */
#include "engine/render/camera_view.hpp"

#include <cmath>

namespace apsis::engine {

namespace {
constexpr double kDegToRadD = 0.017453292519943295;

// Visible half extents at depth d, per unit of normalised device coordinate.
void HalfExtents(const CameraView& c, double depth, double* hx, double* hy) {
  // Orthographic extents ignore depth; in perspective they grow with it: 60 degrees at depth 10
  // gives tan(30) * 10, about 5.77 upwards, and twice that sideways at an aspect of 2.
  const double halfH = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * kDegToRadD * 0.5) * depth;
  *hy = halfH;
  *hx = halfH * c.Aspect();
}
}  // namespace

Mat4 CameraView::View() const {
  const float a = -rotation * static_cast<float>(kDegToRadD);
  const float cs = std::cos(a), sn = std::sin(a);
  Mat4 r;
  r.At(0, 0) = cs; r.At(0, 1) = -sn;
  r.At(1, 0) = sn; r.At(1, 1) = cs;
  // This matrix undoes the camera's own transform, so the translation is the position turned by
  // minus the rotation, then negated.
  r.At(0, 3) = -(cs * position.x - sn * position.y);
  r.At(1, 3) = -(sn * position.x + cs * position.y);
  r.At(2, 3) = -position.z;
  return r;
}

Mat4 CameraView::Projection() const {
  Mat4 p;
  const float n = nearClip, f = farClip;
  if (orthographic) {
    p.At(0, 0) = 1.0f / (orthographicSize * Aspect());
    p.At(1, 1) = 1.0f / orthographicSize;
    p.At(2, 2) = 2.0f / (f - n);
    p.At(2, 3) = -(f + n) / (f - n);
    return p;
  }
  const float t = 1.0f / std::tan(fieldOfView * static_cast<float>(kDegToRadD) * 0.5f);
  p.At(0, 0) = t / Aspect();
  p.At(1, 1) = t;
  // With w set to the view depth below, z after the divide runs from -1 at nearClip to 1 at
  // farClip, as in the orthographic case; the two planes must differ.
  p.At(2, 2) = (f + n) / (f - n);
  p.At(2, 3) = -2.0f * f * n / (f - n);
  p.At(3, 2) = 1;
  p.At(3, 3) = 0;
  return p;
}

Vec3 CameraView::ScreenToWorld(Vec3 screen) const {
  const double nx = static_cast<double>(screen.x) / pixelWidth * 2.0 - 1.0;
  const double ny = static_cast<double>(screen.y) / pixelHeight * 2.0 - 1.0;
  double hx, hy;
  HalfExtents(*this, screen.z, &hx, &hy);
  const double cx = nx * hx, cy = ny * hy;
  const double a = rotation * kDegToRadD;
  const double cs = std::cos(a), sn = std::sin(a);
  return {static_cast<float>(position.x + cs * cx - sn * cy), static_cast<float>(position.y + sn * cx + cs * cy),
          static_cast<float>(position.z + screen.z)};
}

Vec3 CameraView::WorldToScreen(Vec3 world) const {
  const double dx = static_cast<double>(world.x) - position.x, dy = static_cast<double>(world.y) - position.y;
  const double a = -rotation * kDegToRadD;
  const double cs = std::cos(a), sn = std::sin(a);
  const double cx = cs * dx - sn * dy, cy = sn * dx + cs * dy;
  const double depth = static_cast<double>(world.z) - position.z;
  double hx, hy;
  HalfExtents(*this, depth, &hx, &hy);
  // A point level with a perspective eye has zero extents and nothing to divide by, so it is
  // reported at the picture's centre.
  if (hx == 0 || hy == 0) return {static_cast<float>(pixelWidth) * 0.5f, static_cast<float>(pixelHeight) * 0.5f,
                                  static_cast<float>(depth)};
  return {static_cast<float>((cx / hx + 1.0) * 0.5 * pixelWidth), static_cast<float>((cy / hy + 1.0) * 0.5 * pixelHeight),
          static_cast<float>(depth)};
}

ViewBounds CameraView::Bounds() const {
  ViewBounds b;
  b.x = position.x;
  b.y = position.y;
  b.eyeZ = position.z;
  b.perspective = !orthographic;
  double hx, hy;
  HalfExtents(*this, 1.0, &hx, &hy);
  // The diagonal as both half extents covers any angle: 4 by 3 becomes 5 by 5. Whole turns keep
  // the tight box.
  if (std::fmod(std::fabs(static_cast<double>(rotation)), 360.0) != 0) hx = hy = std::sqrt(hx * hx + hy * hy);
  // A hair wider, so rounding never drops what touches the edge.
  b.halfWidth = static_cast<float>(hx * 1.0001);
  b.halfHeight = static_cast<float>(hy * 1.0001);
  return b;
}

}  // namespace apsis::engine
