/*
 * Supplies the colour packing and matrix arithmetic that turn node transforms and local points
 * into vertex data. Matrices act on column vectors, so in a product the right-hand one applies
 * first. Node transforms come in through FromAffine, and points then go through TransformPoint.
 */
#pragma once
// Value types of the drawing layer beside the engine's vectors: 4-vectors, colours, rectangles and
// 4x4 matrices.
#include <cmath>
#include <cstdint>

#include "engine/math.hpp"

namespace apsis::engine {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vec4 a, Vec4 b) = default;
};

struct Color {
  // The default is opaque white, which leaves a colour unchanged when multiplied with it.
  float r = 1, g = 1, b = 1, a = 1;
  friend Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
  friend bool operator==(Color p, Color q) = default;
  // t is not clamped, so values outside 0..1 extrapolate.
  static Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
  // RGBA8 in memory order r, g, b, a (little-endian uint32).
  uint32_t Packed() const {
    // Clamping first keeps each channel within its byte, so the shifted parts can't overlap; 0.5
    // becomes 127.5 and rounds to 128.
    auto c = [](float v) { return static_cast<uint32_t>(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f)); };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
  }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(Rect a, Rect b) = default;
};

// Column-major like GLSL: m[col * 4 + row].
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }
  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.At(row, k) * b.At(k, c);
        r.At(row, c) = s;
      }
    return r;
  }
  Vec4 Apply(Vec4 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
            At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
  }
  Vec3 TransformPoint(Vec3 p) const {
    // w = 1 lets the translation column take part. The resulting w is dropped without a divide, so
    // this suits affine matrices, not perspective ones.
    Vec4 r = Apply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
  }
  // A scene node's transform.
  static Mat4 FromAffine(const Affine& a) {
    // Starts as the identity, so z is only scaled and moved and never mixes with x or y.
    Mat4 r;
    r.At(0, 0) = a.m00; r.At(0, 1) = a.m01;
    r.At(1, 0) = a.m10; r.At(1, 1) = a.m11;
    r.At(2, 2) = a.sz;
    r.At(0, 3) = a.t.x; r.At(1, 3) = a.t.y; r.At(2, 3) = a.t.z;
    return r;
  }
  // Translation, rotation about z (degrees, counter-clockwise) and scale.
  static Mat4 Trs(Vec3 t, float rotationDeg, Vec3 s) {
    float a = rotationDeg * 0.017453292519943295f;
    float c = std::cos(a), sn = std::sin(a);
    Mat4 r;
    // Scale applies first, then rotation, then translation: with a scale of 2 and 90 degrees, (1,
    // 0) goes to (2, 0), then (0, 2), and then moves by t.
    r.At(0, 0) = c * s.x; r.At(0, 1) = -sn * s.y;
    r.At(1, 0) = sn * s.x; r.At(1, 1) = c * s.y;
    r.At(2, 2) = s.z;
    r.At(0, 3) = t.x; r.At(1, 3) = t.y; r.At(2, 3) = t.z;
    return r;
  }
};

}  // namespace apsis::engine
