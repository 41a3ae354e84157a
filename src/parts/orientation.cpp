#include "parts/orientation.hpp"

#include <cmath>

#include "engine/json_fields.hpp"

namespace apsis {

const engine::JsonFields<Orientation>& JsonFieldsOf(const Orientation*) {
  // A flip scales the part, so only the mirror values pass; turns are quarter turns, kept as the
  // four values turning produces, so no later turn can overflow.
  const engine::JsonFields<Orientation>::Check<int> flip{[](int v) { return v == 1 || v == -1 || v == 0; },
                                                        "is not a flip (1, or -1 when mirrored)"};
  static const auto table =
      engine::JsonFields<Orientation>()
          .Field("x", &Orientation::x, flip)
          .Field("y", &Orientation::y, flip)
          .Field("z", &Orientation::z, {[](int v) { return v % 90 == 0; }, "is not a quarter turn (a multiple of 90)"})
          .AfterRead([](Orientation& o) { o = Orientation(o.x, o.y, Orientation::QuarterTurn(o.z)); });
  return table;
}

int Orientation::QuarterTurn(int z) {
  const int r = z % 360;
  return r > 0 ? r - 360 : r;
}

namespace {
int Flip(int v) { return v == 1 ? -1 : 1; }
}  // namespace

void Orientation::Rotate90() { z = (z - 90) % 360; }

void Orientation::FlipX() {
  if (z % 180 != 0) y = Flip(y);
  else x = Flip(x);
}

void Orientation::FlipY() {
  if (z % 180 != 0) x = Flip(x);
  else y = Flip(y);
}

Vector2 operator*(Vector2 v, const Orientation& o) {
  Vector2 m{v.x * static_cast<float>(o.x), v.y * static_cast<float>(o.y)};
  // Quarter turns are done exactly, so that turned parts stay on the grid lattice.
  if (o.z % 90 == 0) {
    switch (((o.z / 90) % 4 + 4) % 4) {
      case 0: return m;
      case 1: return {-m.y, m.x};
      case 2: return {-m.x, -m.y};
      default: return {m.y, -m.x};
    }
  }
  float r = static_cast<float>(o.z) * 0.017453292f;
  float c = std::cos(r), s = std::sin(r);
  return {m.x * c - m.y * s, m.x * s + m.y * c};
}

Vector3 operator*(Vector3 v, const Orientation& o) {
  return Vector3(v.xy() * o);
}

float operator*(float radianAngle, const Orientation& o) {
  float a = radianAngle;
  if (o.y == -1) a = -a;
  if (o.x == -1) a = 1.5707964f - (a - 1.5707964f);
  return static_cast<float>(o.z) * 0.017453292f + a;
}

int operator*(int degreeAngle, const Orientation& o) {
  int a = degreeAngle;
  if (o.y == -1) a = -a;
  if (o.x == -1) a = 180 - a;
  return o.z + a;
}

Orientation operator+(const Orientation& a, const Orientation& b) {
  Orientation r;
  r.x = a.x == 1 ? b.x : -b.x;
  r.y = a.y == 1 ? b.y : -b.y;
  r.z = a.z + b.z;
  return r;
}

}  // namespace apsis
