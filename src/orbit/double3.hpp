#pragma once

#include <cmath>

#include "engine/math.hpp"

namespace apsis {

// The game's single-precision names are the engine's types, so scene positions, part data and drawing
// share one family with no conversions between them.
using Vector2 = engine::Vec2;
using Vector3 = engine::Vec3;
using Color = engine::Color;

// Double-precision (x, y, z) for every world and orbital position and velocity. The game is
// planar: z is carried along and zero in practice. Plain value, allocation-free.
struct Double3 {
  double x = 0, y = 0, z = 0;

  constexpr Double3() = default;
  constexpr Double3(double X, double Y, double Z) : x(X), y(Y), z(Z) {}
  constexpr Double3(double X, double Y) : x(X), y(Y), z(0) {}

  static constexpr Double3 zero() { return {0, 0, 0}; }

  static constexpr Double3 ToDouble3(Vector3 v) { return {v.x, v.y, v.z}; }

  static constexpr Double3 Cross(Double3 a, Double3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Double3 Cross2d(Double3 a, Double3 b) { return {0, 0, a.x * b.y - a.y * b.x}; }
  static constexpr double Dot(Double3 a, Double3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

  double magnitude2d() const { return std::sqrt(x * x + y * y); }
  constexpr double sqrMagnitude() const { return x * x + y * y + z * z; }
  constexpr double sqrMagnitude2d() const { return x * x + y * y; }

  // z is divided by the 2-D length too; below the single-precision epsilon 1e-5 the
  // direction is undefined and the zero vector is returned.
  Double3 normalized2d() const {
    double m = magnitude2d();
    if (m > static_cast<double>(1e-5f)) return {x / m, y / m, z / m};
    return zero();
  }

  constexpr Vector3 toVector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  constexpr Vector2 toVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  // Snaps the floating origin to whole kilometres (toward zero).
  Double3 roundTo1000() const { return {std::trunc(x / 1000) * 1000, std::trunc(y / 1000) * 1000, 0}; }

  // Counter-clockwise rotation by rotZ radians.
  Double3 RotateZ(double rotZ) const {
    double c = std::cos(rotZ), s = std::sin(rotZ);
    return {x * c - y * s, x * s + y * c, 0};
  }

  // Parameter in [0, 1] of the point of the segment origin–p2 nearest to p3, in the plane.
  static double GetClosestPointOnLine(Double3 p2, Double3 p3) {
    double t = (p2.x * p3.x + p2.y * p3.y) / (p2.x * p2.x + p2.y * p2.y);
    if (t < 0) return 0;
    if (t > 1) return 1;
    return t;
  }

  constexpr Double3 operator-() const { return {-x, -y, -z}; }
  constexpr Double3& operator+=(Double3 b) { x += b.x; y += b.y; z += b.z; return *this; }
  constexpr Double3& operator-=(Double3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
};

constexpr Double3 operator+(Double3 a, Double3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Double3 operator-(Double3 a, Double3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Double3 operator+(Double3 a, Vector3 b) { return a + Double3::ToDouble3(b); }
constexpr Double3 operator-(Double3 a, Vector3 b) { return a - Double3::ToDouble3(b); }
constexpr Double3 operator*(Double3 a, double d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Double3 operator*(double d, Double3 a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Double3 operator/(Double3 a, double d) { return {a.x / d, a.y / d, a.z / d}; }

}  // namespace apsis
