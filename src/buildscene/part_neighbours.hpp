#pragma once
// Which parts of a design can touch which. Every part's bounds (hitbox corners, attachment edges,
// switch points, grown by the connection tolerances) go into a uniform grid of cells, so finding
// the parts near one part costs about as much as there are near it, and computing every part's
// connections is near-linear in the design's size instead of testing every pair.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "parts/placed_part.hpp"

namespace apsis {

class PartNeighbours {
 public:
  // Edges connect within 0.05 and switch points within 0.1 of each other: half of that and more
  // on each side keeps every pair that could connect.
  static constexpr float kMargin = 0.1f;
  static constexpr float kCellSize = 4.f;

  explicit PartNeighbours(const std::vector<std::shared_ptr<PlacedPart>>& parts);

  // The parts whose grown bounds meet part's (part itself among them), in design order.
  PlacedPart::PartPointers Near(const PlacedPart& part) const;

 private:
  struct Box {
    float minX, minY, maxX, maxY;
  };
  static Box Bounds(const PlacedPart& part);
  // Cells are counted from the origin; bounds beyond any real design are clamped into the outer
  // cells, so odd values cost no more than ordinary ones.
  static int32_t Cell(float v);
  template <typename Visit>
  static bool ForCells(const Box& box, Visit visit);

  std::vector<const PlacedPart*> parts_;
  std::vector<Box> boxes_;
  std::unordered_map<const PlacedPart*, size_t> index_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
  // Parts too large for cells (or with unusable bounds): near every part.
  std::vector<size_t> everywhere_;
};

}  // namespace apsis
