#pragma once
// Fewer draw calls for screen-space interfaces. A canvas draws in hierarchy order, so an interface
// that alternates between its images and the glyph atlas (a button, its label, the next button...)
// costs a draw call per element. Elements whose boxes do not meet can be drawn in any order without
// changing a pixel, so each item is lifted to the lowest level above every earlier item it overlaps
// (the same level when that item shares its texture and state), and the items of one level and
// state are drawn together in hierarchy order.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/draw_list.hpp"

namespace apsis::engine {

// Rewrites the sorting order of a list filled in hierarchy order (each drawable's items placed at
// their own increasing order, as the canvases draw), with positions in pixels of the picture, so
// that the renderer draws the same picture in fewer runs.
class CanvasBatcher {
 public:
  // Larger lists keep their hierarchy order.
  static constexpr size_t kMaxItems = 512;
  void Batch(DrawList& list);

 private:
  struct Box {
    float x0, y0, x1, y1;
  };
  struct Element {
    uint32_t item;
    Box box;
    uint32_t state;  // index into states_
    int level;
  };
  std::vector<Element> elements_;
  std::vector<uint32_t> states_;  // the first item of each distinct state
  std::vector<Box> boxes_;        // per item
  std::vector<uint32_t> painted_;  // items in the order they would be painted
  std::vector<std::pair<int, uint32_t>> slots_;  // (level, state), in drawing order
};

}  // namespace apsis::engine
