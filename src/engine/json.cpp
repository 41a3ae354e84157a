/*
 * Turns text into Json trees and back, and reads single values out of a tree under type and range
 * checks. ParseJson measures nesting before the parser sees the text, so a tree it returns stays
 * within the depth limit. The value readers in json_detail share one contract: on a fit they write
 * out and return true, otherwise they leave out alone, add one problem to the JsonRead report and
 * return false. WrongType and DoesNotFit are kept apart because only the first makes JsonRead::ok
 * false.
 */
#include "engine/json.hpp"

#include <cstdlib>

#include "engine/log.hpp"
#include "engine/number_text.hpp"

namespace apsis::engine {

// Widening alone would store 0.1f as 0.10000000149011612, so the value goes through its text and
// is read back as the double nearest to that text.
double JsonFloat(float value) {
  // NaN is the one value unequal to itself; JSON has no form for it, so it is stored as 0.
  if (!(value == value)) return 0.0;
  double out = value;
  ReadNumber(NumberText(value), out);
  return out;
}

std::string DumpJson(const Json& value, bool indented) {
  // An indent of -1 puts everything on one line. The replace handler writes U+FFFD for invalid
  // UTF-8, where the default handler would throw.
  return value.dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Copying, printing and every reader of a parsed tree recurse once per level, so text nested
// deeper than any file of ours would overflow the stack long after parsing succeeded.
constexpr int kMaxJsonDepth = 256;

// Counts open brackets in one pass without recursion; brackets inside strings do not count.
bool NestedTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Level 256 still passes; the 257th open bracket stops the scan.
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      // A stray closing bracket can take depth below zero, but the parser rejects such text
      // anyway.
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  if (NestedTooDeep(text)) {
    if (error) *error = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    return std::nullopt;
  }
  try {
    // Throws on malformed text and on numbers too large for a double; both end in the catch below
    // as nullopt.
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

Json JsonVec2(double x, double y) {
  Json j = Json::object();
  j["x"] = x;
  j["y"] = y;
  return j;
}

// Adding z last keeps the x, y, z order, since Json writes members in insertion order.
Json JsonVec3(double x, double y, double z) {
  Json j = JsonVec2(x, y);
  j["z"] = z;
  return j;
}

// True means the member exists and is an object, not that both numbers were read: an x or y that
// is missing or does not fit keeps its value.
template <typename F>
static bool ReadVec2Impl(const Json& j, const char* key, F& x, F& y) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return false;
  ReadJson(*it, "x", x);
  ReadJson(*it, "y", y);
  return true;
}

bool ReadJsonVec2(const Json& j, const char* key, double& x, double& y) { return ReadVec2Impl(j, key, x, y); }
bool ReadJsonVec2(const Json& j, const char* key, float& x, float& y) { return ReadVec2Impl(j, key, x, y); }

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

// An empty parent is the top level and adds no leading dot: "" and "parts" give "parts", while
// "parts[2]" and "position" give "parts[2].position".
std::string JsonPlace(std::string_view parent, std::string_view key) {
  return parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
}

std::string JsonPlace(std::string_view parent, size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

namespace json_detail {

namespace {
// Returns false so that a reader can report and fail in one return statement.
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
  // The integers 0 and 1 also count as booleans; 2, and the float 1.0, are wrong types.
  if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
    out = j.get<long long>() == 1;
    return true;
  }
  return WrongType(report, place, "is not true or false");
}

// The parser stores non-negative integers as unsigned and negative ones as signed, hence the
// separate branches. The unsigned branch does not test min, so min must not be above zero. For an
// int field the float bound works out as (1073741823 + 1) * 2 = 2147483648, the first value
// refused.
bool ReadWhole(const Json& j, long long min, unsigned long long max, long long& out, JsonRead& report,
               const std::string& place) {
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > max) return OutOfRange(report, place);
    out = static_cast<long long>(j.get<unsigned long long>());
    return true;
  }
  if (j.is_number_integer()) {
    const long long n = j.get<long long>();
    // The n > 0 test comes before the cast, which would turn a negative number into a huge
    // unsigned one.
    if (n < min || (n > 0 && static_cast<unsigned long long>(n) > max)) return OutOfRange(report, place);
    out = n;
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d)) return OutOfRange(report, place);
    // -90.0 equals its floor and passes; 2.5 is a wrong type rather than out of range.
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
  // Tested before wholeness, so -1.5 is reported as out of range, not as a fraction.
  if (j.is_number_float() && j.get<double>() < 0) return OutOfRange(report, place);
  long long whole = 0;
  if (j.is_number_unsigned()) {
    // Handled here instead of in ReadWhole, whose signed result cannot hold values above the long
    // long maximum.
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
  // For a float field max is the largest float, so 1e39 is refused before the caller narrows it.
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
  // count matters only when there are no names; a text is then refused by ReadWhole as not a
  // number.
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
  // The widest limits let ReadWhole judge only the kind of number; the enumeration's own range is
  // tested after it.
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

}  // namespace apsis::engine
