#pragma once
// The 2D affine map that places a collider's outline on its body.
#include <cmath>

#include "engine/math.hpp"

namespace apsis::engine::physics {

// The engine's vector type; in the physics layer it is metres in scene coordinates.
using engine::Vec2;

// A 2D affine map p' = M p + t, M = [a c; b d]. Composes node transforms, so it carries
// rotation, non-uniform and negative (mirroring) scale and the shear they make together.
struct Affine2 {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float tx = 0.0f, ty = 0.0f;

  static Affine2 FromTRS(Vec2 position, float rotationDegrees, Vec2 scale);

  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr float Determinant() const { return a * d - b * c; }
  // this ∘ inner: applies inner first.
  constexpr Affine2 operator*(const Affine2& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,
            a * inner.c + c * inner.d, b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  // Identity when the map is singular (a zero scale): such shapes are dropped anyway.
  Affine2 Inverse() const;
  bool operator==(const Affine2&) const = default;
};

}  // namespace apsis::engine::physics
