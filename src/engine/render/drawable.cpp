/*
 * Translates sorting layer names to and from the stored index, and opens draw items that carry the
 * drawable's own material, layer and order plus the per-item texture, shade, depth and plain flag.
 */
#include "engine/render/drawable.hpp"

#include "engine/render/sorting_layers.hpp"

namespace apsis::engine {

void Drawable::SetSortingLayerName(std::string_view name) { sortingLayer = SortingLayerIndex(name); }

std::string_view Drawable::sortingLayerName() const { return SortingLayerName(sortingLayer); }

void Drawable::BeginItem(DrawList& list, Texture* texture, float depth, Texture* shade, bool plain) const {
  DrawState state;
  state.material = material.get();
  state.texture = texture;
  state.shade = shade;
  state.sortingLayer = sortingLayer;
  state.order = sortingOrder;
  state.depth = depth;
  state.plain = plain;
  list.Begin(state);
}

}  // namespace apsis::engine
