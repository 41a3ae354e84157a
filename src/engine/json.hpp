#pragma once
// The game's stored JSON forms: members in declaration order, vectors as {"x","y"(,"z")},
// enumerations as integers, floats as shortest round-trip text in any locale.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace apsis::engine {

using Json = nlohmann::ordered_json;

// A float stored so that it prints as its shortest round-trip text (0.1f writes "0.1").
double JsonFloat(float value);

std::string DumpJson(const Json& value, bool indented);

// Malformed text gives nullopt and a message for the caller to report.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// What reading stored records found wrong, each problem named by its place in the text
// ("parts[2].position.x"). The rules are in engine/json_fields.hpp.
class JsonRead {
 public:
  enum class Kind { WrongType, DoesNotFit };
  struct Problem {
    std::string place;
    std::string what;
    Kind kind = Kind::WrongType;
    // "place: what", or what alone at the top level.
    std::string Text() const;
  };

  void Add(std::string place, std::string what, Kind kind);
  bool clean() const { return problems_.empty(); }
  // No member of the wrong kind (numbers that did not fit kept their values).
  bool ok() const;
  const std::vector<Problem>& problems() const { return problems_; }
  // The first problem's text; empty when clean.
  std::string First() const;
  // One information line per problem: "source: place: what".
  void Log(std::string_view source) const;

 private:
  std::vector<Problem> problems_;
};

// The place of a member or an element below parent, as problems name it.
std::string JsonPlace(std::string_view parent, std::string_view key);
std::string JsonPlace(std::string_view parent, size_t index);

namespace json_detail {
bool ReadBool(const Json& j, bool& out, JsonRead& report, const std::string& place);
// Whole numbers within [min, max]; a float without a fraction (-90.0) counts as whole.
bool ReadWhole(const Json& j, long long min, unsigned long long max, long long& out, JsonRead& report,
               const std::string& place);
bool ReadUnsigned(const Json& j, unsigned long long max, unsigned long long& out, JsonRead& report,
                  const std::string& place);
// Finite numbers within ±max.
bool ReadReal(const Json& j, double max, double& out, JsonRead& report, const std::string& place);
bool ReadText(const Json& j, std::string& out, JsonRead& report, const std::string& place);
// An index below names.size() (or count when names is empty), or one of the names.
bool ReadEnumIndex(const Json& j, const std::vector<std::string>& names, int count, int& out, JsonRead& report,
                   const std::string& place);
bool ExpectArray(const Json& j, JsonRead& report, const std::string& place);
bool ExpectObject(const Json& j, JsonRead& report, const std::string& place);
}  // namespace json_detail

// Reads j[key] into out when present and of a fitting kind, by the same rules as the field tables;
// otherwise out keeps its value. For one-off members: records are read through a field table.
template <typename T>
constexpr bool kJsonScalar = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;

// One bool, number or text by the stored records' rules; false, with out untouched and a problem
// added, when j does not fit.
template <typename T>
  requires kJsonScalar<T>
bool ReadJsonScalar(const Json& j, T& out, JsonRead& report, const std::string& place) {
  if constexpr (std::is_same_v<T, bool>) {
    return json_detail::ReadBool(j, out, report, place);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    long long n = 0;
    if (!json_detail::ReadWhole(j, std::numeric_limits<T>::min(),
                                static_cast<unsigned long long>(std::numeric_limits<T>::max()), n, report, place))
      return false;
    out = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    unsigned long long n = 0;
    if (!json_detail::ReadUnsigned(j, std::numeric_limits<T>::max(), n, report, place)) return false;
    out = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0;
    if (!json_detail::ReadReal(j, static_cast<double>(std::numeric_limits<T>::max()), d, report, place)) return false;
    out = static_cast<T>(d);
    return true;
  } else {
    return json_detail::ReadText(j, out, report, place);
  }
}

// Reads j[key] into out when present and of a fitting kind, by the same rules as the field tables;
// otherwise out keeps its value. For one-off members: records are read through a field table.
template <typename T>
bool ReadJson(const Json& j, const char* key, T& out) {
  static_assert(!std::is_enum_v<T>, "enumerations are read by a field table's Enum, which knows their range");
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end()) return false;
  if constexpr (kJsonScalar<T>) {
    JsonRead ignored;
    return ReadJsonScalar(*it, out, ignored, key);
  } else {
    try {
      out = it->get<T>();
      return true;
    } catch (const nlohmann::json::exception&) {
      return false;
    }
  }
}

Json JsonVec2(double x, double y);
Json JsonVec3(double x, double y, double z);
// Reads {"x","y"} members into x, y; missing members keep their values.
bool ReadJsonVec2(const Json& j, const char* key, double& x, double& y);
bool ReadJsonVec2(const Json& j, const char* key, float& x, float& y);

}  // namespace apsis::engine
