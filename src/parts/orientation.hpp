#pragma once
// Rotation in quarter turns and left-right / top-bottom mirroring of a part, with the arithmetic that
// turns part-space vectors and angles into the placed part's frame.
#include "orbit/double3.hpp"

namespace apsis {
namespace engine {
template <typename T>
class JsonFields;
}

class Orientation {
 public:
  int x = 1;  // -1: mirrored left-right in part space, before rotation
  int y = 1;  // -1: mirrored top-bottom in part space, before rotation
  int z = 0;  // degrees counter-clockwise; produced values are 0, -90, -180, -270

  Orientation() = default;
  // A zero flip becomes +1.
  Orientation(int flipedX, int flipedY, int rotation)
      : x(flipedX == 0 ? 1 : flipedX), y(flipedY == 0 ? 1 : flipedY), z(rotation) {}

  // A multiple of 90 as the one of 0, -90, -180, -270 that turns the same way (90 is -270).
  static int QuarterTurn(int z);

  Orientation DeepCopy() const { return *this; }
  // z = (z - 90) remainder 360, keeping the dividend's sign: 0, -90, -180, -270, 0, ...
  void Rotate90();
  // Mirrors left-right as the player sees it: flips y when turned a quarter, x otherwise.
  void FlipX();
  // Mirrors top-bottom as the player sees it: flips x when turned a quarter, y otherwise.
  void FlipY();

  bool operator==(const Orientation&) const = default;
};

// Stored as {"x","y","z"}: flips 1 or -1 (0 reads as 1), z a multiple of 90 (read as 0, -90, -180
// or -270); anything else does not fit.
const engine::JsonFields<Orientation>& JsonFieldsOf(const Orientation*);

// (v.x * x, v.y * y) turned by z degrees counter-clockwise. Quarter turns are exact.
Vector2 operator*(Vector2 v, const Orientation& o);
// The same on (v.x, v.y); the result's z is 0.
Vector3 operator*(Vector3 v, const Orientation& o);
// Radian angles of drag faces: mirrored about the axes, then turned by z.
float operator*(float radianAngle, const Orientation& o);
// Whole-degree angles (sprite meshes, grid icons).
int operator*(int degreeAngle, const Orientation& o);
// Docking: b's flips taken relative to a's, rotations added.
Orientation operator+(const Orientation& a, const Orientation& b);

}  // namespace apsis
