#include "engine/json_fields.hpp"

#include <cmath>

#include "engine/log.hpp"

namespace apsis::engine {

std::string JsonRead::Problem::Text() const { return place.empty() ? what : place + ": " + what; }

void JsonRead::Add(std::string place, std::string what, Kind kind) {
  problems_.push_back({std::move(place), std::move(what), kind});
}

bool JsonRead::ok() const {
  for (const Problem& p : problems_)
    if (p.kind == Kind::WrongType) return false;
  return true;
}

std::string JsonRead::First() const { return problems_.empty() ? std::string() : problems_.front().Text(); }

void JsonRead::Log(std::string_view source) const {
  for (const Problem& p : problems_) LogInfo("{}: {}", source, p.Text());
}

std::string JsonPlace(std::string_view parent, std::string_view key) {
  return parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
}

std::string JsonPlace(std::string_view parent, size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

namespace json_detail {

namespace {
bool WrongType(JsonRead& report, const std::string& place, const char* what) {
  report.Add(place, what, JsonRead::Kind::WrongType);
  return false;
}
bool OutOfRange(JsonRead& report, const std::string& place) {
  report.Add(place, "is out of range", JsonRead::Kind::DoesNotFit);
  return false;
}
}  // namespace

bool ReadBool(const Json& j, bool& out, JsonRead& report, const std::string& place) {
  if (j.is_boolean()) {
    out = j.get<bool>();
    return true;
  }
  if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
    out = j.get<long long>() == 1;
    return true;
  }
  return WrongType(report, place, "is not true or false");
}

bool ReadWhole(const Json& j, long long min, unsigned long long max, long long& out, JsonRead& report,
               const std::string& place) {
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > max) return OutOfRange(report, place);
    out = static_cast<long long>(j.get<unsigned long long>());
    return true;
  }
  if (j.is_number_integer()) {
    const long long n = j.get<long long>();
    if (n < min || (n > 0 && static_cast<unsigned long long>(n) > max)) return OutOfRange(report, place);
    out = n;
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d)) return OutOfRange(report, place);
    if (d != std::floor(d)) return WrongType(report, place, "is not a whole number");
    // max + 1 is a power of two, so the bound is exact as a double.
    if (d < static_cast<double>(min) || d >= (static_cast<double>(max / 2) + 1) * 2.0) return OutOfRange(report, place);
    out = static_cast<long long>(d);
    return true;
  }
  return WrongType(report, place, "is not a number");
}

bool ReadUnsigned(const Json& j, unsigned long long max, unsigned long long& out, JsonRead& report,
                  const std::string& place) {
  if (j.is_number_integer() && !j.is_number_unsigned() && j.get<long long>() < 0) return OutOfRange(report, place);
  if (j.is_number_float() && j.get<double>() < 0) return OutOfRange(report, place);
  long long whole = 0;
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > max) return OutOfRange(report, place);
    out = j.get<unsigned long long>();
    return true;
  }
  if (!ReadWhole(j, 0, max, whole, report, place)) return false;
  out = static_cast<unsigned long long>(whole);
  return true;
}

bool ReadReal(const Json& j, double max, double& out, JsonRead& report, const std::string& place) {
  if (!j.is_number()) return WrongType(report, place, "is not a number");
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > max) return OutOfRange(report, place);
  out = d;
  return true;
}

bool ReadText(const Json& j, std::string& out, JsonRead& report, const std::string& place) {
  if (!j.is_string()) return WrongType(report, place, "is not a text");
  out = j.get<std::string>();
  return true;
}

bool ReadEnumIndex(const Json& j, const std::vector<std::string>& names, int count, int& out, JsonRead& report,
                   const std::string& place) {
  const int size = names.empty() ? count : static_cast<int>(names.size());
  if (j.is_string() && !names.empty()) {
    for (int i = 0; i < size; ++i)
      if (j.get_ref<const std::string&>() == names[static_cast<size_t>(i)]) {
        out = i;
        return true;
      }
    report.Add(place, "is not a known name", JsonRead::Kind::DoesNotFit);
    return false;
  }
  long long index = 0;
  if (!ReadWhole(j, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), index, report, place))
    return false;
  if (index < 0 || index >= size) return OutOfRange(report, place);
  out = static_cast<int>(index);
  return true;
}

bool ExpectArray(const Json& j, JsonRead& report, const std::string& place) {
  return j.is_array() || WrongType(report, place, "is not a list");
}

bool ExpectObject(const Json& j, JsonRead& report, const std::string& place) {
  return j.is_object() || WrongType(report, place, "is not an object");
}

}  // namespace json_detail

const JsonFields<Vec2>& JsonFieldsOf(const Vec2*) {
  static const auto table = JsonFields<Vec2>().Field("x", &Vec2::x).Field("y", &Vec2::y);
  return table;
}

const JsonFields<Vec3>& JsonFieldsOf(const Vec3*) {
  static const auto table = JsonFields<Vec3>().Field("x", &Vec3::x).Field("y", &Vec3::y).Field("z", &Vec3::z);
  return table;
}

const JsonFields<Vec4>& JsonFieldsOf(const Vec4*) {
  static const auto table =
      JsonFields<Vec4>().Field("x", &Vec4::x).Field("y", &Vec4::y).Field("z", &Vec4::z).Field("w", &Vec4::w);
  return table;
}

const JsonFields<Color>& JsonFieldsOf(const Color*) {
  static const auto table =
      JsonFields<Color>().Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
  return table;
}

const JsonFields<Rect>& JsonFieldsOf(const Rect*) {
  static const auto table =
      JsonFields<Rect>().Field("x", &Rect::x).Field("y", &Rect::y).Field("w", &Rect::w).Field("h", &Rect::h);
  return table;
}

}  // namespace apsis::engine
