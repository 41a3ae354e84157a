#pragma once
// Keyframed curves and colour gradients for animations.
//
// Curve: keys of (time, value, inTangent, outTangent), sorted by time. Between two keys the value is
// the cubic Hermite spline through both, with the first key's outTangent and the second key's
// inTangent as slopes (value per unit of time):
//   s = (t − t0) / (t1 − t0),  v = h00(s) v0 + h10(s) (t1 − t0) m0 + h01(s) v1 + h11(s) (t1 − t0) m1
// with h00 = 2s³ − 3s² + 1, h10 = s³ − 2s² + s, h01 = −2s³ + 3s², h11 = s³ − s². Zero tangents give
// an ease in and out; tangents equal to the chord's slope give a straight line. A non-finite tangent
// (set in code; JSON has none) on either side makes the segment a step that holds v0 until t1. Before the first key the curve is
// the first value, after the last the last value; a curve without keys is 0.
//
// Gradient: colour keys (time, r, g, b, a), interpolated linearly per channel between keys, constant
// beyond the ends; a gradient without keys is white.
#include <vector>

#include "engine/json_fwd.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

class RefResolver;

struct Curve {
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
  };
  std::vector<Key> keys;

  Curve() = default;
  explicit Curve(std::vector<Key> k);
  // A flat curve at value.
  static Curve Constant(float value) { return Curve({{0, value, 0, 0}}); }
  // From (t0, v0) to (t1, v1) in a straight line.
  static Curve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;

  // Template form: a number (a flat curve), a list of keys, or {"keys": [...]}; a key is
  // {"time", "value", "inTangent", "outTangent"} (missing members 0). Keys are sorted by time;
  // keys with non-finite time or value are dropped.
  static bool ReadField(const Json& j, Curve& out, const RefResolver* refs);
};

struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;

  Color Evaluate(float time) const;

  // Template form: a list of {"time", "color": {"r","g","b","a"}} or {"keys": [...]}.
  static bool ReadField(const Json& j, Gradient& out, const RefResolver* refs);
};

}  // namespace apsis::engine
