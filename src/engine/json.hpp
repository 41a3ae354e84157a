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

namespace apsis::engine {

using Json = nlohmann::ordered_json;

// A float stored so that it prints as its shortest round-trip text (0.1f writes "0.1").
double JsonFloat(float value);

std::string DumpJson(const Json& value, bool indented);

// Malformed text gives nullopt and a message for the caller to report.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Reads j[key] into out when present and of a fitting type; otherwise out keeps its default.
template <typename T>
bool ReadJson(const Json& j, const char* key, T& out) {
  static_assert(!std::is_enum_v<T>, "enumerations are read by a field table's Enum, which knows their range");
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end()) return false;
  const Json& v = *it;
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) { out = v.get<bool>(); return true; }
    if (v.is_number_integer()) { out = v.get<long long>() != 0; return true; }
    return false;
  } else if constexpr (std::is_integral_v<T>) {
    // A number outside T's range does not fit (converting it would wrap or be undefined).
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) {
      unsigned long long n = v.get<unsigned long long>();
      if (n > static_cast<unsigned long long>(Limits::max())) return false;
      out = static_cast<T>(n);
    } else if (v.is_number_integer()) {
      long long n = v.get<long long>();
      if (n < static_cast<long long>(Limits::min()) ||
          (n > 0 && static_cast<unsigned long long>(n) > static_cast<unsigned long long>(Limits::max())))
        return false;
      out = static_cast<T>(n);
    } else if (v.is_number_float()) {
      double d = std::trunc(v.get<double>());
      // Limits::max() + 1 is a power of two, so it is exact as a double.
      if (!(d >= static_cast<double>(Limits::min()) && d < static_cast<double>(Limits::max() / 2 + 1) * 2.0))
        return false;
      out = static_cast<T>(d);
    } else {
      return false;
    }
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    // A number too large for T (1e39 into a float) does not fit either.
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  } else {
    try {
      out = v.get<T>();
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
