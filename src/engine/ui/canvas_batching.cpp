#include "engine/ui/canvas_batching.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace apsis::engine {

namespace {
uint32_t FarFirst(float depth) {  // sorts as the renderer does: larger z first
  uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  return ~((bits & 0x80000000u) ? ~bits : (bits | 0x80000000u));
}

// What the renderer needs equal to draw two items in one call, and to keep them in submission
// order once they share an order (the same layer and depth).
// Whether two spans of pixel coordinates both hold some pixel centre (k + 0.5). Coverage is
// decided at pixel centres, so spans that overlap only between two centres share no pixel. The
// margin is four times the worst snapping of a rasterizer with 8 subpixel bits (llvmpipe's, and
// the least GPUs have): an edge moves by at most 1/512 pixel.
bool ShareCentres(float a0, float a1, float b0, float b1) {
  constexpr float margin = 1.0f / 128;
  const float lo = std::max(a0, b0) - margin, hi = std::min(a1, b1) + margin;
  return std::ceil(lo - 0.5f) + 0.5f <= hi;
}

bool SameRun(const DrawItem& a, const DrawItem& b) {
  return a.state.material == b.state.material && a.state.texture == b.state.texture &&
         a.state.shade == b.state.shade && a.state.plain == b.state.plain && a.sprites == b.sprites &&
         a.state.sortingLayer == b.state.sortingLayer && FarFirst(a.state.depth) == FarFirst(b.state.depth);
}
}  // namespace

void CanvasBatcher::Batch(DrawList& list) {
  list.End();  // the last item's count is set when it is closed
  auto& items = list.items();
  const size_t n = items.size();
  // Beyond a few hundred items the pairwise overlap test would cost more than the calls it saves.
  if (n < 2 || n > kMaxItems) return;

  // Each item's box in list coordinates.
  constexpr float inf = std::numeric_limits<float>::infinity();
  boxes_.assign(n, Box{inf, inf, -inf, -inf});
  auto grow = [](Box& b, float x, float y) {
    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
  };
  const auto& vertices = list.vertices();
  const auto& indices = list.indices();
  for (size_t i = 0; i < n; ++i) {
    if (items[i].sprites) continue;
    const uint32_t end = items[i].firstIndex + items[i].indexCount;
    for (uint32_t k = items[i].firstIndex; k < end; ++k) {
      const Vec3& p = vertices[indices[k]].position;
      grow(boxes_[i], p.x, p.y);
    }
  }
  const auto& batches = list.spriteBatches();
  const auto& corners = list.spriteVertices();
  for (size_t q = 0; q < batches.size(); ++q) {
    if (batches[q] >= n) continue;
    for (size_t c = 4 * q; c < 4 * q + 4; ++c) grow(boxes_[batches[q]], corners[c].x, corners[c].y);
  }

  // The order they would be painted in.
  painted_.resize(n);
  for (uint32_t i = 0; i < n; ++i) painted_[i] = i;
  std::sort(painted_.begin(), painted_.end(), [&](uint32_t a, uint32_t b) {
    const DrawState &sa = items[a].state, &sb = items[b].state;
    if (sa.sortingLayer != sb.sortingLayer) return sa.sortingLayer < sb.sortingLayer;
    if (sa.order != sb.order) return sa.order < sb.order;
    if (FarFirst(sa.depth) != FarFirst(sb.depth)) return FarFirst(sa.depth) < FarFirst(sb.depth);
    return items[a].sequence < items[b].sequence;
  });

  // Lift each item above everything earlier whose box shares a pixel with its own; an item of its
  // own state may share its level.
  elements_.clear();
  states_.clear();
  for (uint32_t i : painted_) {
    const DrawItem& item = items[i];
    uint32_t state = 0;
    while (state < states_.size() && !SameRun(items[states_[state]], item)) ++state;
    if (state == states_.size()) states_.push_back(i);
    const Box& b = boxes_[i];
    int level = 0;
    for (const Element& e : elements_) {
      if (!ShareCentres(e.box.x0, e.box.x1, b.x0, b.x1) || !ShareCentres(e.box.y0, e.box.y1, b.y0, b.y1)) continue;
      level = std::max(level, e.level + (e.state == state ? 0 : 1));
    }
    elements_.push_back({i, b, state, level});
  }

  // The (level, state) pairs in drawing order: level first; within a level the state the level
  // below ended with comes first and one the level above has comes last, so those runs join.
  slots_.clear();
  for (const Element& e : elements_) slots_.push_back({e.level, e.state});
  std::sort(slots_.begin(), slots_.end());
  slots_.erase(std::unique(slots_.begin(), slots_.end()), slots_.end());
  for (size_t begin = 0; begin < slots_.size();) {
    size_t end = begin;
    while (end < slots_.size() && slots_[end].first == slots_[begin].first) ++end;
    size_t free = begin;  // the first slot not yet placed
    if (begin > 0)
      for (size_t k = begin; k < end; ++k)
        if (slots_[k].second == slots_[begin - 1].second) {
          std::swap(slots_[k], slots_[begin]);
          ++free;
          break;
        }
    size_t next = end;
    while (next < slots_.size() && slots_[next].first == slots_[end].first) ++next;
    for (size_t k = free; k < end; ++k) {
      const bool above = std::any_of(slots_.begin() + static_cast<std::ptrdiff_t>(end),
                                     slots_.begin() + static_cast<std::ptrdiff_t>(next),
                                     [&](const auto& s) { return s.second == slots_[k].second; });
      if (above) {
        std::swap(slots_[k], slots_[end - 1]);
        break;
      }
    }
    begin = end;
  }
  // Items of one slot share an order and keep their sequence, which is hierarchy order.
  for (const Element& e : elements_) {
    const auto slot = std::find(slots_.begin(), slots_.end(), std::pair{e.level, e.state});
    items[e.item].state.order = static_cast<int>(slot - slots_.begin());
  }
}

}  // namespace apsis::engine
