#include "planets/height_map.hpp"

#include <cmath>

#include "engine/json.hpp"

namespace apsis {
namespace {

// The segment index of x = n * a, wrapped into [0, n). Curves are periodic, so wrapping with
// floor keeps negative and huge positions in range instead of reading outside the points.
int WrappedIndex(double x, int n) {
  double i = std::fmod(std::floor(x), static_cast<double>(n));
  if (i < 0) i += n;
  int index = static_cast<int>(i);
  return index >= n ? 0 : index;
}

float Lerp(const std::vector<float>& p, int i, float f) { return (1 - f) * p[i] + f * p[i + 1]; }

}  // namespace

float HeightMap::Evaluate(float a) const {
  int n = static_cast<int>(points.size()) - 1;
  float x = n * a;
  // A huge position overflows here even when it is finite itself.
  if (n < 1 || !std::isfinite(x)) return points.empty() ? 0.0f : points[0];
  float f = x - std::floor(x);
  return Lerp(points, WrappedIndex(x, n), f);
}

float HeightMap::Evaluate(double a) const {
  int n = static_cast<int>(points.size()) - 1;
  if (n < 1 || !std::isfinite(n * a)) return points.empty() ? 0.0f : points[0];
  // Index and fraction from the same double product: a fraction from the narrowed position would
  // disagree with the index next to every point (the curve jumps there by a whole segment, which
  // opens gaps between neighbouring terrain chunks).
  const double x = n * a;
  const float f = static_cast<float>(x - std::floor(x));
  return Lerp(points, WrappedIndex(x, n), f);
}

float HeightMap::EvaluateClamped(float a) const {
  if (points.empty()) return 0.0f;
  if (!(a > 0)) return points.front();  // NaN too
  if (a >= 1) return points.back();
  int n = static_cast<int>(points.size()) - 1;
  float x = n * a;
  int i = static_cast<int>(x);
  if (i >= n) return points.back();
  return Lerp(points, i, x - i);
}

float HeightMap::EvaluateClamped(double a) const {
  if (points.empty()) return 0.0f;
  if (!(a > 0)) return points.front();
  if (a >= 1) return points.back();
  int n = static_cast<int>(points.size()) - 1;
  double x = n * a;
  int i = static_cast<int>(x);
  if (i >= n) return points.back();
  return Lerp(points, i, static_cast<float>(x - i));
}

std::optional<HeightMap> HeightMap::FromJson(std::string_view text, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<HeightMap> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string parseError;
  auto json = engine::ParseJson(text, &parseError);
  if (!json) {
    if (error) *error = parseError;
    return std::nullopt;
  }
  auto it = json->is_object() ? json->find("points") : json->end();
  if (it == json->end() || !it->is_array()) return fail("no \"points\" array");
  HeightMap map;
  map.points.clear();
  for (const auto& v : *it) {
    if (!v.is_number()) return fail("a point is not a number");
    float p = v.get<float>();
    if (!std::isfinite(p)) return fail("a point is out of range");
    map.points.push_back(p);
  }
  if (map.points.size() < 2) return fail("fewer than two points");
  return map;
}

std::string HeightMap::ToJson() const {
  engine::Json array = engine::Json::array();
  for (float p : points) array.push_back(engine::JsonFloat(p));
  engine::Json j;
  j["points"] = std::move(array);
  return engine::DumpJson(j, false);
}

}  // namespace apsis
