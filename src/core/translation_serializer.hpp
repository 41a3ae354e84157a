#pragma once
// Text fields of an object as lines "name=value" and back. A type takes part by listing its fields:
//
//   struct Texts {
//     std::string title, hint;
//     static constexpr auto kTextFields = std::array{std::pair{"title", &Texts::title},
//                                                    std::pair{"hint", &Texts::hint}};
//   };
#include <string>
#include <string_view>

namespace apsis {

class TranslationSerializer {
 public:
  // Everything serialized so far: each call appends and returns the whole text.
  std::string Result;

  template <typename T>
  const std::string& serialize(const T& obj) {
    for (const auto& [name, member] : T::kTextFields) Result.append(name).append("=").append(obj.*member).append("\n");
    return Result;
  }

  // A new T with the fields the lines name; a line without "=" or naming no field is ignored. The
  // value is everything after the first "=".
  template <typename T>
  static T revert(std::string_view txt) {
    T obj{};
    for (size_t start = 0; start <= txt.size();) {
      size_t end = txt.find('\n', start);
      if (end == std::string_view::npos) end = txt.size();
      const std::string_view line = txt.substr(start, end - start);
      start = end + 1;
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      for (const auto& [name, member] : T::kTextFields)
        if (line.substr(0, eq) == name) obj.*member = std::string(line.substr(eq + 1));
    }
    return obj;
  }
};

}  // namespace apsis
