/*
 * Sorts a design's parts into square cells by their bounds and answers which of them lie near a
 * given part. The constructor takes a snapshot of raw pointers and boxes, so the parts must
 * outlive the object, and moving one afterwards doesn't update its box. A query gathers candidates
 * from the cells its box covers, adds the oversized parts, then drops those whose boxes don't
 * meet.
 */
#include "buildscene/part_neighbours.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace apsis {
namespace {

// A part spanning more cells than this is kept apart rather than entered into each.
constexpr int64_t kMaxCellsPerPart = 1024;
constexpr int32_t kCellLimit = 1 << 20;

// The unsigned step keeps a negative y out of the upper half, which belongs to x; sign extension
// would mix the two.
int64_t Key(int32_t x, int32_t y) { return (int64_t(x) << 32) ^ int64_t(uint32_t(y)); }

}  // namespace

// Rounds down, so -0.5 falls in cell -1 and 0.5 in cell 0. The clamp comes before the cast, which
// is undefined for values an int32_t can't hold.
int32_t PartNeighbours::Cell(float v) {
  const float c = std::floor(v / kCellSize);
  if (!(c > -float(kCellLimit))) return -kCellLimit;  // NaN too
  if (!(c < float(kCellLimit))) return kCellLimit;
  return int32_t(c);
}

// Visits either all covered cells or none: false comes back before the first visit, so callers can
// switch to their fallback without undoing anything.
template <typename Visit>
bool PartNeighbours::ForCells(const Box& box, Visit visit) {
  const int32_t x0 = Cell(box.minX), x1 = Cell(box.maxX), y0 = Cell(box.minY), y1 = Cell(box.maxY);
  if ((int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > kMaxCellsPerPart) return false;
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t y = y0; y <= y1; ++y) visit(Key(x, y));
  return true;
}

PartNeighbours::Box PartNeighbours::Bounds(const PlacedPart& part) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Box b{inf, inf, -inf, -inf};
  auto add = [&](Vector2 local) {
    const Vector2 w = part.GetWorldPosition(local);
    b.minX = std::min(b.minX, w.x);
    b.minY = std::min(b.minY, w.y);
    b.maxX = std::max(b.maxX, w.x);
    b.maxY = std::max(b.maxY, w.y);
  };
  // Gives a part without hitboxes, surfaces or switch points a box around its position.
  add({0, 0});
  for (const auto& mesh : part.appliedData.hitboxes)
    for (const Vector2& v : mesh.vertices) add(v);
  for (const auto& s : part.appliedData.surfaces) {
    add(s.start);
    add(s.start + s.size);
  }
  if (part.partData)
    for (const auto& point : part.partData->switchPoints) add(point.position);
  return {b.minX - kMargin, b.minY - kMargin, b.maxX + kMargin, b.maxY + kMargin};
}

PartNeighbours::PartNeighbours(const std::vector<std::shared_ptr<PlacedPart>>& parts) {
  parts_.reserve(parts.size());
  boxes_.reserve(parts.size());
  for (const auto& p : parts) {
    if (!p) continue;
    const size_t i = parts_.size();
    parts_.push_back(p.get());
    boxes_.push_back(Bounds(*p));
    index_.emplace(p.get(), i);
    if (!ForCells(boxes_.back(), [&](int64_t key) { cells_[key].push_back(i); })) everywhere_.push_back(i);
  }
}

PlacedPart::PartPointers PartNeighbours::Near(const PlacedPart& part) const {
  auto own = index_.find(&part);
  const Box box = own != index_.end() ? boxes_[own->second] : Bounds(part);
  std::vector<size_t> found = everywhere_;
  if (!ForCells(box, [&](int64_t key) {
        if (auto cell = cells_.find(key); cell != cells_.end()) found.insert(found.end(), cell->second.begin(), cell->second.end());
      })) {
    found.resize(parts_.size());
    for (size_t i = 0; i < found.size(); ++i) found[i] = i;
  }
  // A part covering several of these cells turns up once for each. Sorting brings the copies
  // together for unique and restores design order.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  PlacedPart::PartPointers out;
  out.reserve(found.size());
  for (size_t i : found) {
    const Box& b = boxes_[i];
    // A part placed at NaN has no bounds (min and max skip NaN) and is near nothing; the pairwise
    // tests never connect it either.
    const bool apart = b.minX > box.maxX || box.minX > b.maxX || b.minY > box.maxY || box.minY > b.maxY;
    if (!apart) out.push_back(parts_[i]);
  }
  return out;
}

}  // namespace apsis
