/*
 * Translates between sorting layer names and their index in a fixed table, with the default layer
 * as the answer for anything outside it.
 */
#include "engine/render/sorting_layers.hpp"

#include <set>
#include <string>

#include "engine/log.hpp"

namespace apsis::engine {

namespace {
constexpr std::string_view kNames[] = {"Back", "Default", "Map"};
}

int SortingLayerIndex(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (kNames[i] == name) return i;
  // An empty name means none was chosen, so it takes the default without a log line.
  if (name.empty()) return kSortingLayerDefault;
  static std::set<std::string, std::less<>> reported;
  if (reported.find(name) == reported.end()) {
    reported.emplace(name);
    LogInfo("Unknown sorting layer \"{}\", drawing in \"Default\"", name);
  }
  return kSortingLayerDefault;
}

std::string_view SortingLayerName(int index) {
  return index >= 0 && index < 3 ? kNames[index] : kNames[kSortingLayerDefault];
}

}  // namespace apsis::engine
