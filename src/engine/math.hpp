#pragma once
// Single-precision vectors, colours, rectangles, the 2D affine transform of scene objects and the 4x4
// matrices of drawing. World positions stay near a floating origin, so float is enough here; orbital
// code uses Double3 instead.
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace apsis::engine {

using Real = float;

// Scene vectors are often filled from double-precision orbital values; taking any number keeps
// {x, y, z} braces working without a cast at every call.
template <typename T>
concept Number = std::is_arithmetic_v<T>;

struct Vec2 {
  Real x = 0, y = 0;
  constexpr Vec2() = default;
  template <Number A, Number B>
  constexpr Vec2(A x_, B y_) : x(static_cast<Real>(x_)), y(static_cast<Real>(y_)) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(Real s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(Real s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(Real s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  Real Length() const { return std::sqrt(x * x + y * y); }
  constexpr Real SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const { Real l = Length(); return l > 0 ? *this / l : Vec2{}; }
};
constexpr Real Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr Real Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

struct Vec3 {
  Real x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  template <Number A, Number B, Number C = Real>
  constexpr Vec3(A x_, B y_, C z_ = 0)
      : x(static_cast<Real>(x_)), y(static_cast<Real>(y_)), z(static_cast<Real>(z_)) {}
  template <Number C = Real>
  constexpr Vec3(Vec2 v, C z_ = 0) : x(v.x), y(v.y), z(static_cast<Real>(z_)) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(Real s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(Real s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  Real Length() const { return std::sqrt(x * x + y * y + z * z); }
};

namespace angle {
constexpr Real kDegToRad = Real(3.14159265358979323846 / 180.0);
constexpr Real kRadToDeg = Real(180.0 / 3.14159265358979323846);
}  // namespace angle

// x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty, z' = sz z + tz. Rotations are about z only, so the
// xy block and z never mix; a negative determinant means the object is mirrored.
struct Affine {
  Real m00 = 1, m01 = 0, m10 = 0, m11 = 1, sz = 1;
  Vec3 t{};

  static Affine FromTRS(Vec3 position, Real rotationDeg, Vec3 scale) {
    Real r = rotationDeg * angle::kDegToRad, c = std::cos(r), s = std::sin(r);
    Affine a;
    a.m00 = c * scale.x;
    a.m01 = -s * scale.y;
    a.m10 = s * scale.x;
    a.m11 = c * scale.y;
    a.sz = scale.z;
    a.t = position;
    return a;
  }
  Affine operator*(const Affine& b) const {
    Affine r;
    r.m00 = m00 * b.m00 + m01 * b.m10;
    r.m01 = m00 * b.m01 + m01 * b.m11;
    r.m10 = m10 * b.m00 + m11 * b.m10;
    r.m11 = m10 * b.m01 + m11 * b.m11;
    r.sz = sz * b.sz;
    r.t = Point(b.t);
    return r;
  }
  Vec3 Point(Vec3 p) const { return {m00 * p.x + m01 * p.y + t.x, m10 * p.x + m11 * p.y + t.y, sz * p.z + t.z}; }
  Vec3 Direction(Vec3 d) const { return {m00 * d.x + m01 * d.y, m10 * d.x + m11 * d.y, sz * d.z}; }
  Real Determinant() const { return m00 * m11 - m01 * m10; }
  // A singular transform (zero scale) inverts to the identity of its translation rather than to NaNs.
  Affine Inverse() const {
    Affine r;
    Real det = Determinant();
    if (det != 0) {
      Real inv = 1 / det;
      r.m00 = m11 * inv;
      r.m01 = -m01 * inv;
      r.m10 = -m10 * inv;
      r.m11 = m00 * inv;
    }
    r.sz = sz != 0 ? 1 / sz : 1;
    Vec3 nt = r.Direction(t);
    r.t = {-nt.x, -nt.y, -nt.z};
    return r;
  }
  // Rotation of the x axis in degrees; with mirroring, the y scale carries the sign.
  Real RotationDeg() const { return std::atan2(m10, m00) * angle::kRadToDeg; }
  Vec3 Scale() const {
    Real sx = std::sqrt(m00 * m00 + m10 * m10);
    Real sy = sx != 0 ? Determinant() / sx : std::sqrt(m01 * m01 + m11 * m11);
    return {sx, sy, sz};
  }
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vec4 a, Vec4 b) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
  friend bool operator==(Color p, Color q) = default;
  static Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
  // RGBA8 in memory order r, g, b, a (little-endian uint32).
  uint32_t Packed() const {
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
    Vec4 r = Apply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
  }
  // A scene node's transform.
  static Mat4 FromAffine(const Affine& a) {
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
    r.At(0, 0) = c * s.x; r.At(0, 1) = -sn * s.y;
    r.At(1, 0) = sn * s.x; r.At(1, 1) = c * s.y;
    r.At(2, 2) = s.z;
    r.At(0, 3) = t.x; r.At(1, 3) = t.y; r.At(2, 3) = t.z;
    return r;
  }
};

}  // namespace apsis::engine
