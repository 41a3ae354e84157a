/*
 * Plain value types whose operators work component by component and return new values, apart from
 * += and -=, which change the left side. Vector3 offers no arithmetic; its xy() drops z to
 * continue in Vector2.
 */
#pragma once
// Single-precision vectors and colours of part definitions and placed parts (grid units).
#include <cmath>

namespace apsis {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact comparison without tolerance: values that differ by rounding are unequal, and a NaN
  // component makes a vector unequal even to itself.
  constexpr bool operator==(const Vector2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Spares the square root where lengths are merely compared; the other side must then be squared
  // too.
  constexpr float SqrLength() const { return x * x + y * y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector2 xy() const { return {x, y}; }
  constexpr bool operator==(const Vector3&) const = default;
};

struct Color {
  // Opaque white by default, which leaves a colour unchanged when multiplied with it.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace apsis
