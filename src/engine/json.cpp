#include "engine/json.hpp"

#include <charconv>
#include <cstdlib>

namespace apsis::engine {

double JsonFloat(float value) {
  if (!(value == value)) return 0.0;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  double out = value;
  std::from_chars(buf, res.ptr, out);
  return out;
}

std::string DumpJson(const Json& value, bool indented) {
  return value.dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Copying, printing and every reader of a parsed tree recurse once per level, so text nested
// deeper than any file of ours would overflow the stack long after parsing succeeded.
constexpr int kMaxJsonDepth = 256;

bool NestedTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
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

Json JsonVec3(double x, double y, double z) {
  Json j = JsonVec2(x, y);
  j["z"] = z;
  return j;
}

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

}  // namespace apsis::engine
