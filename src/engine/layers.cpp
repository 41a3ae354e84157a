/*
 * Keeps one function-local table of names in which the index is the layer number; Register fills
 * the first empty slot, and lookups scan the same table.
 */
#include "engine/layers.hpp"

#include <array>

namespace apsis::engine::layers {
namespace {
std::array<std::string, kMaxLayers>& Names() {
  static std::array<std::string, kMaxLayers> names = [] {
    std::array<std::string, kMaxLayers> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

int FromName(std::string_view name) {
  auto& names = Names();
  for (int i = 0; i < kMaxLayers; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

int Register(std::string_view name) {
  if (name.empty()) return -1;
  if (int found = FromName(name); found >= 0) return found;
  auto& names = Names();
  // Starts at 1 because slot 0 holds "Default"; with nothing else registered, the first new name
  // gets 1.
  for (int i = 1; i < kMaxLayers; ++i)
    if (names[i].empty()) {
      names[i] = std::string(name);
      return i;
    }
  return -1;
}

const std::string& Name(int layer) {
  static const std::string none;
  return layer >= 0 && layer < kMaxLayers ? Names()[layer] : none;
}

}  // namespace apsis::engine::layers
