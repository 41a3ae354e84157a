/*
 * Measures the box around a design's hitboxes and shifts stored designs by it. Live parts are
 * measured through their applied hitboxes, stored records through the hitboxes of the definition
 * the lookup returns for their name. The two moving functions measure first and then shift each
 * record by one common offset, so the parts keep their places relative to each other.
 */
#include <algorithm>
#include <limits>

#include "buildscene/part_grid.hpp"

namespace apsis {

namespace {

void Widen(Vector2& min, Vector2& max, Vector2 w) {
  min = {std::min(min.x, w.x), std::min(min.y, w.y)};
  max = {std::max(max.x, w.x), std::max(max.y, w.y)};
}

// Bounds of the definitions' own (unswitched) hitboxes of stored records: min from +inf, max from 0.
void StoredBounds(const std::vector<PlacedPartSave>& parts, const PartLookup& lookup, Vector2& min, Vector2& max) {
  const float inf = std::numeric_limits<float>::infinity();
  min = {inf, inf};
  max = {0, 0};
  for (const auto& record : parts) {
    const PartData* def = lookup ? lookup(record.partName) : nullptr;
    // A record without a definition adds nothing to the box, yet it still shifts with the rest.
    if (!def) continue;
    for (const auto& strip : def->hitbox)
      for (const Vector2& v : strip.GetVertices()) Widen(min, max, record.position + v * record.orientation);
  }
}

}  // namespace

void PartGrid::GetMinMax(const PartList& parts, Vector2& min, Vector2& max) {
  if (parts.empty()) return;
  min = {1000, 1000};
  max = {-1000, -1000};
  for (const auto& p : parts)
    for (const auto& mesh : p->appliedData.hitboxes)
      for (const Vector2& v : mesh.vertices) Widen(min, max, p->position + v * p->orientation);
}

void PartGrid::PositionForLaunch(std::vector<PlacedPartSave>& parts, int, const PartLookup& lookup) {
  Vector2 min, max;
  StoredBounds(parts, lookup, min, max);
  if (!std::isfinite(min.x)) return;  // nothing with a definition: nothing to stand up
  // The rounded negative half width is where the left edge lands: a box from x = 1 to 4 gives dx =
  // -1.5, each record moves by -2.5, and the box ends up from -1.5 to 1.5.
  const float dx = Utility::RoundToHalf((min.x - max.x) * 0.5f);
  for (auto& record : parts) record.position -= Vector2{min.x - dx, min.y};
}

void PartGrid::CenterToPositon(std::vector<PlacedPartSave>& parts, Vector2& size, Vector2 targetCenter,
                               const PartLookup& lookup) {
  Vector2 min, max;
  StoredBounds(parts, lookup, min, max);
  if (!std::isfinite(min.x)) {
    size = {0, 0};
    return;
  }
  const Vector2 offset = targetCenter - (min + max) / 2;
  for (auto& record : parts) record.position += offset;
  size = max - min;
}

}  // namespace apsis
