#pragma once
// Drawing layers, back to front: "Back", "Default", "Map". Within a layer, lower orders draw first.
#include <string_view>

namespace apsis::engine {

constexpr int kSortingLayerBack = 0;
constexpr int kSortingLayerDefault = 1;
constexpr int kSortingLayerMap = 2;

// Unknown names log once and fall back to "Default".
int SortingLayerIndex(std::string_view name);
std::string_view SortingLayerName(int index);

}  // namespace apsis::engine
