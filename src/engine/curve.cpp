#include "engine/curve.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assertion.hpp"
#include "engine/json.hpp"
#include "engine/registry.hpp"

namespace apsis::engine {

namespace {
template <typename K>
void SortKeys(std::vector<K>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

// The index of the last key at or before time, for a time strictly inside sorted keys.
template <typename K>
size_t Segment(const std::vector<K>& keys, float time) {
  APSIS_ASSERT(keys.size() >= 2 && keys.front().time < time && time < keys.back().time,
               "the ends are handled before a segment is looked up");
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
  return static_cast<size_t>(it - keys.begin()) - 1;
}

const Json* KeyList(const Json& j) {
  if (j.is_array()) return &j;
  if (j.is_object())
    if (auto it = j.find("keys"); it != j.end() && it->is_array()) return &*it;
  return nullptr;
}
}  // namespace

Curve::Curve(std::vector<Key> k) : keys(std::move(k)) { SortKeys(keys); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float Curve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (!(time > keys.front().time)) return keys.front().value;  // NaN reads as the start
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = Segment(keys, time);
  const Key& a = keys[i];
  const Key& b = keys[i + 1];
  const float span = b.time - a.time;
  if (!(span > 0)) return b.value;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / span, s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool Curve::ReadField(const Json& j, Curve& out, const RefResolver*) {
  float constant = 0;
  if (j.is_number()) {
    if (!field_io::Read(j, constant)) return false;
    out = Constant(constant);
    return true;
  }
  const Json* list = KeyList(j);
  if (!list) return false;
  std::vector<Key> keys;
  for (const Json& k : *list) {
    Key key;
    if (!ReadJson(k, "time", key.time) || !ReadJson(k, "value", key.value)) continue;
    ReadJson(k, "inTangent", key.inTangent);
    ReadJson(k, "outTangent", key.outTangent);
    keys.push_back(key);
  }
  out = Curve(std::move(keys));
  return true;
}

Color Gradient::Evaluate(float time) const {
  if (keys.empty()) return {};
  if (!(time > keys.front().time)) return keys.front().color;
  if (time >= keys.back().time) return keys.back().color;
  const size_t i = Segment(keys, time);
  const Key& a = keys[i];
  const Key& b = keys[i + 1];
  const float span = b.time - a.time;
  return span > 0 ? Color::Lerp(a.color, b.color, (time - a.time) / span) : b.color;
}

bool Gradient::ReadField(const Json& j, Gradient& out, const RefResolver*) {
  const Json* list = KeyList(j);
  if (!list) return false;
  Gradient g;
  for (const Json& k : *list) {
    Key key;
    if (!ReadJson(k, "time", key.time)) continue;
    if (auto c = k.find("color"); c != k.end() && c->is_object()) {
      ReadJson(*c, "r", key.color.r);
      ReadJson(*c, "g", key.color.g);
      ReadJson(*c, "b", key.color.b);
      ReadJson(*c, "a", key.color.a);
    }
    g.keys.push_back(key);
  }
  SortKeys(g.keys);
  out = std::move(g);
  return true;
}

}  // namespace apsis::engine
