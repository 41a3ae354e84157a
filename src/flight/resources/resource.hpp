#pragma once
// The kinds of resource parts store and move, and their names. Fuel kinds flow only through plumbing
// (joints that allow flow); power is pooled over the whole vessel.
#include <string>

namespace apsis {

struct Resource {
  enum class Type { Fuel = 0, SolidFuel = 1, Power = 2 };
  static constexpr int kTypeCount = 3;

  static bool IsType(int value) { return value >= 0 && value < kTypeCount; }
  static const std::string& GetResourceName(Type type);
  static const std::string& GetResourceUnit(Type type);
  static const std::string& Type2Chinese(Type type);
  static bool GrupsGlobally(Type type);
  // The messages about a kind, whole so that each is one line of the translation table:
  // "无 <kind> 资源" (an engine with no source), "没有 <kind> 资源" (a flow with no source) and
  // "<kind>耗尽".
  static const std::string& NoSourceText(Type type);
  static const std::string& NoSourceFlowText(Type type);
  static const std::string& ExhaustedText(Type type);
};

}  // namespace apsis
