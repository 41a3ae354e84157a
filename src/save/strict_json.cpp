/*
 * Reads typed members out of a JSON object and remembers the first problem together with its
 * place. The readers go through Find, which yields nothing once an error is recorded, so a caller
 * can read a whole row of members and test Ok once at the end. An output is written only after its
 * value has passed the checks.
 */
#include "save/strict_json.hpp"

#include <cmath>
#include <limits>

#include "engine/json.hpp"

namespace apsis {

void StrictJson::Fail(const std::string& place, std::string_view what) {
  // The first problem wins; later ones are dropped.
  if (!error_.empty()) return;
  error_ = place.empty() ? std::string(what) : place + ": " + std::string(what);
}

std::string StrictJson::Member(std::string_view key) const {
  // With place_ "parts[2]" and key "position" this gives "parts[2].position".
  return place_.empty() ? std::string(key) : place_ + "." + std::string(key);
}

std::string StrictJson::Element(std::string_view key, size_t index) const {
  return Member(key) + "[" + std::to_string(index) + "]";
}

bool StrictJson::IsObject(const engine::Json& j) {
  if (j.is_object()) return true;
  Fail(place_, "is not an object");
  return false;
}

const engine::Json* StrictJson::Find(const engine::Json& obj, const char* key) {
  // A missing member and an earlier failure look alike to the readers: both leave the output
  // untouched.
  if (!Ok()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

void StrictJson::String(const engine::Json& obj, const char* key, std::string& out) {
  const engine::Json* v = Find(obj, key);
  if (!v) return;
  if (!v->is_string()) return Fail(Member(key), "is not a text");
  out = v->get<std::string>();
}

void StrictJson::Int(const engine::Json& obj, const char* key, int& out) {
  const engine::Json* v = Find(obj, key);
  if (!v) return;
  // Tested first because is_number_integer is also true for unsigned values, and a huge one read
  // as long long could turn negative. 3000000000 is above 2147483647 and fails here.
  if (v->is_number_unsigned()) {
    if (v->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
      return Fail(Member(key), "is out of range");
    out = static_cast<int>(v->get<unsigned long long>());
    return;
  }
  if (v->is_number_integer()) {
    long long n = v->get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
      return Fail(Member(key), "is out of range");
    out = static_cast<int>(n);
    return;
  }
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return Fail(Member(key), "is not a whole number");
    // The range must be checked before the cast, as converting a double that does not fit in int
    // is undefined.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return Fail(Member(key), "is out of range");
    out = static_cast<int>(d);
    return;
  }
  Fail(Member(key), "is not a number");
}

void StrictJson::Float(const engine::Json& obj, const char* key, float& out) {
  const engine::Json* v = Find(obj, key);
  if (!v) return;
  if (!v->is_number()) return Fail(Member(key), "is not a number");
  float f = static_cast<float>(v->get<double>());
  // A number can be finite as a double and still too large for a float: 1e39 becomes infinity and
  // is refused.
  if (!std::isfinite(f)) return Fail(Member(key), "is out of range");
  out = f;
}

void StrictJson::Vec2(const engine::Json& obj, const char* key, float& x, float& y) {
  // Only a placeholder: without withZ, a "z" in the text is neither read nor checked.
  float z = 0;
  Vector(obj, key, x, y, z, false);
}

void StrictJson::Vec3(const engine::Json& obj, const char* key, float& x, float& y, float& z) {
  Vector(obj, key, x, y, z, true);
}

// All members or none: a vector with one bad member keeps its old value.
void StrictJson::Vector(const engine::Json& obj, const char* key, float& x, float& y, float& z, bool withZ) {
  const engine::Json* v = Find(obj, key);
  if (!v) return;
  StrictJson inner(Member(key));
  // The copies start from the current values, so a missing member keeps its default when they are
  // written back.
  float rx = x, ry = y, rz = z;
  if (inner.IsObject(*v)) {
    inner.Float(*v, "x", rx);
    inner.Float(*v, "y", ry);
    if (withZ) inner.Float(*v, "z", rz);
  }
  // The inner reader's message already carries the full place, such as "parts[2].position.x: is
  // not a number", so an empty place is passed to avoid a second prefix.
  if (!inner.Ok()) return Fail("", inner.Error());
  x = rx;
  y = ry;
  z = rz;
}

}  // namespace apsis
