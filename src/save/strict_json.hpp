#pragma once
// Reading members of stored records where a wrong type must not pass unnoticed: a missing
// member keeps its default, a member of the wrong type records the first problem (named by
// its place in the text, e.g. `parts[2].position.x`) and reading should stop.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace apsis {

class StrictJson {
 public:
  // place: where the object being read lies in the text ("" for the top level).
  explicit StrictJson(std::string place = "") : place_(std::move(place)) {}

  bool IsObject(const nlohmann::ordered_json& j);
  void String(const nlohmann::ordered_json& obj, const char* key, std::string& out);
  // Whole numbers within the range of int (a float with no fraction, e.g. -90.0, passes).
  void Int(const nlohmann::ordered_json& obj, const char* key, int& out);
  // Any number whose value is finite in single precision.
  void Float(const nlohmann::ordered_json& obj, const char* key, float& out);
  void Vec2(const nlohmann::ordered_json& obj, const char* key, float& x, float& y);
  void Vec3(const nlohmann::ordered_json& obj, const char* key, float& x, float& y, float& z);

  // The place of a member of the object being read, for nested readers.
  std::string Member(std::string_view key) const;
  std::string Element(std::string_view key, size_t index) const;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& place, std::string_view what);

 private:
  const nlohmann::ordered_json* Find(const nlohmann::ordered_json& obj, const char* key);
  void Vector(const nlohmann::ordered_json& obj, const char* key, float& x, float& y, float& z, bool withZ);

  std::string place_;
  std::string error_;
};

}  // namespace apsis
