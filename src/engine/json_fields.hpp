#pragma once
// Field tables: each stored record type names its members once, in one table that both reads and
// writes them (docs/json_fields.md).
//
//   const JsonFields<Key>& JsonFieldsOf(const Key*) {      // found by argument-dependent lookup
//     static const auto table = JsonFields<Key>()
//         .Field("height", &Key::height)
//         .Field("size", &Key::size, {[](float v) { return v >= 0; }, "is negative"})
//         .Enum("kind", &Key::kind, {"Simple", "Sliced"});
//     return table;
//   }
//
// The reading rules, the same for every record:
// - A missing member keeps the value the record had (its default).
// - A member of the wrong kind (a text where a number belongs, a fraction where a whole number
//   belongs, an object that is not one) keeps its value and is a wrong-type problem.
// - A number that does not fit its field (1e39 into a float, 3e9 into an int, an enumeration index
//   past its last value or an unknown name, a value a field's check refuses) keeps the value and is
//   a does-not-fit problem.
// Every problem names its place in the text ("parts[2].position.x"). Strict readers (designs) refuse
// a record with any problem; lenient ones (definitions players edit) log the lines and go on.
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

template <typename T>
class JsonFields;

template <typename T>
struct IsStdVector : std::false_type {};
template <typename T, typename A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStdOptional : std::false_type {};
template <typename T>
struct IsStdOptional<std::optional<T>> : std::true_type {};

// One value of any stored kind. False, with out untouched and a problem added, when j does not fit.
// Records (types with a JsonFieldsOf table) are read member by member into out.
template <typename V>
bool ReadJsonValue(const Json& j, V& out, JsonRead& report, const std::string& place);
template <typename V>
Json WriteJsonValue(const V& value);

// Tables of the engine's value types: {"x","y"(,"z"(,"w"))}, {"r","g","b","a"}, {"x","y","w","h"}.
const JsonFields<Vec2>& JsonFieldsOf(const Vec2*);
const JsonFields<Vec3>& JsonFieldsOf(const Vec3*);
const JsonFields<Vec4>& JsonFieldsOf(const Vec4*);
const JsonFields<Color>& JsonFieldsOf(const Color*);
const JsonFields<Rect>& JsonFieldsOf(const Rect*);


template <typename T>
class JsonFields {
 public:
  // A condition a read value must meet; what names the fault ("is negative").
  template <typename V>
  struct Check {
    std::function<bool(const V&)> ok;
    std::string what;
  };

  // Any stored kind: bool, integers, float, double, text, records, std::vector and std::optional of
  // them (an empty optional is left out when writing). Enumerations go through Enum.
  template <typename V, typename Owner>
  JsonFields&& Field(std::string key, V Owner::*member, std::type_identity_t<Check<V>> check = {}) && {
    static_assert(std::is_base_of_v<Owner, T>);
    static_assert(!std::is_enum_v<V>, "enumerations need Enum, which knows their range");
    Entry e;
    e.key = std::move(key);
    e.read = [member, check = std::move(check)](const Json& j, T& out, JsonRead& report, const std::string& place) {
      V value = out.*member;
      if (!ReadJsonValue(j, value, report, place)) return;
      if (check.ok && !check.ok(value)) return report.Add(place, check.what, JsonRead::Kind::DoesNotFit);
      out.*member = std::move(value);
    };
    e.write = [member](const T& in) -> std::optional<Json> {
      if constexpr (IsStdOptional<V>::value)
        if (!(in.*member)) return std::nullopt;
      return WriteJsonValue(in.*member);
    };
    entries_.push_back(std::move(e));
    return std::move(*this);
  }

  // An enumeration stored as its index, or as one of its names. With names, reading takes either
  // form and writing gives the name; a value outside the list keeps the field's value.
  template <typename E, typename Owner>
  JsonFields&& Enum(std::string key, E Owner::*member, std::vector<std::string> names) && {
    return std::move(*this).AddEnum(std::move(key), member, std::move(names), 0);
  }
  template <typename E, typename Owner>
  JsonFields&& Enum(std::string key, E Owner::*member, int count) && {
    return std::move(*this).AddEnum(std::move(key), member, {}, count);
  }

  // A member with its own form (a text or an object, a value derived on reading). write gives
  // nullopt to leave the member out.
  JsonFields&& Custom(std::string key,
                      std::function<void(const Json&, T&, JsonRead&, const std::string& place)> read,
                      std::function<std::optional<Json>(const T&)> write) && {
    entries_.push_back({std::move(key), std::move(read), std::move(write)});
    return std::move(*this);
  }

  // Runs after every member was read (e.g. to normalise values).
  JsonFields&& AfterRead(std::function<void(T&)> fn) && {
    after_ = std::move(fn);
    return std::move(*this);
  }

  // Reads the members of object j into out; false (out untouched) when j is not an object.
  bool Read(const Json& j, T& out, JsonRead& report, const std::string& place = "") const {
    if (!json_detail::ExpectObject(j, report, place)) return false;
    for (const Entry& e : entries_) {
      auto it = j.find(e.key);
      if (it != j.end()) e.read(*it, out, report, JsonPlace(place, e.key));
    }
    if (after_) after_(out);
    return true;
  }

  // The members in table order.
  Json Write(const T& value) const {
    Json j = Json::object();
    for (const Entry& e : entries_)
      if (std::optional<Json> v = e.write(value)) j[e.key] = std::move(*v);
    return j;
  }

 private:
  struct Entry {
    std::string key;
    std::function<void(const Json&, T&, JsonRead&, const std::string&)> read;
    std::function<std::optional<Json>(const T&)> write;
  };

  template <typename E, typename Owner>
  JsonFields&& AddEnum(std::string key, E Owner::*member, std::vector<std::string> names, int count) && {
    static_assert(std::is_base_of_v<Owner, T>);
    static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
    Entry e;
    e.key = std::move(key);
    e.read = [member, names, count](const Json& j, T& out, JsonRead& report, const std::string& place) {
      int index = 0;
      if (json_detail::ReadEnumIndex(j, names, count, index, report, place)) out.*member = static_cast<E>(index);
    };
    e.write = [member, names](const T& in) -> std::optional<Json> {
      const auto index = static_cast<long long>(in.*member);
      if (index >= 0 && static_cast<size_t>(index) < names.size()) return Json(names[static_cast<size_t>(index)]);
      return Json(index);
    };
    entries_.push_back(std::move(e));
    return std::move(*this);
  }

  std::vector<Entry> entries_;
  std::function<void(T&)> after_;
};

template <typename V>
bool ReadJsonValue(const Json& j, V& out, JsonRead& report, const std::string& place) {
  if constexpr (kJsonScalar<V>) {
    return ReadJsonScalar(j, out, report, place);
  } else if constexpr (IsStdOptional<V>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename V::value_type value = out ? *out : typename V::value_type{};
    if (!ReadJsonValue(j, value, report, place)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (IsStdVector<V>::value) {
    // Elements that do not fit are left out, or left empty in a list of optionals (where the index
    // means something); the others keep their order.
    if (!json_detail::ExpectArray(j, report, place)) return false;
    V list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename V::value_type item{};
      if (ReadJsonValue(j[i], item, report, JsonPlace(place, i)) || IsStdOptional<typename V::value_type>::value)
        list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
  } else {
    static_assert(!std::is_enum_v<V>, "enumerations need a table's Enum, which knows their range");
    return JsonFieldsOf(static_cast<const V*>(nullptr)).Read(j, out, report, place);
  }
}

template <typename V>
Json WriteJsonValue(const V& value) {
  if constexpr (std::is_same_v<V, float>) {
    return JsonFloat(value);
  } else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
    return value;
  } else if constexpr (IsStdOptional<V>::value) {
    return value ? WriteJsonValue(*value) : Json();
  } else if constexpr (IsStdVector<V>::value) {
    Json list = Json::array();
    for (const auto& item : value) list.push_back(WriteJsonValue(item));
    return list;
  } else {
    return JsonFieldsOf(static_cast<const V*>(nullptr)).Write(value);
  }
}

// A whole record from text: nullopt when the text is not JSON or not an object (the reason in
// report); otherwise the record, with every problem in report.
template <typename T>
std::optional<T> ReadJsonRecord(std::string_view text, JsonRead& report, T start = T{}) {
  std::string error;
  std::optional<Json> j = ParseJson(text, &error);
  if (!j) {
    report.Add("", "not valid JSON (" + error + ")", JsonRead::Kind::WrongType);
    return std::nullopt;
  }
  if (!ReadJsonValue(*j, start, report, "")) return std::nullopt;
  return start;
}

}  // namespace apsis::engine
