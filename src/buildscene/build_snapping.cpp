// Where a dragged part lands: magnets, the half-unit lattice with its non-overlap tries, the snap
// strength that lets the icon follow a fast finger, the discard zone, mirror-to-stick and the magnet
// markers.
#include <algorithm>
#include <cmath>

#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "buildscene/pick_part_grid.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/templates.hpp"
#include "parts/scene_utility.hpp"

namespace apsis {

// A magnet match wins over the lattice. Otherwise the part goes to the nearest half-unit point, or
// half a unit beside it when that point is taken. If no neighbouring try is free either, the
// result is the rounded point itself, still overlapping.
Vector2 Build::GetSnapPosition(Vector2 partPos, const PlacedPart& part) const {
  bool hasSnap = false;
  const Vector2 m = GetMagnetSnapPos(partPos, part, hasSnap);
  if (hasSnap) return m;
  const Vector2 r = Utility::RoundToHalf(partPos);
  if (buildGrid && buildGrid->Overlap(part, r)) return r + GetNonOverlapPos(r, partPos - r, part);
  return r;
}

// Compares each magnet of the held part with the placed magnets of the same type and keeps the
// closest pair whose snap would not overlap another part. Without a definition or a grid it
// returns partPos and reports no snap.
Vector2 Build::GetMagnetSnapPos(Vector2 partPos, const PlacedPart& part, bool& hasSnap) const {
  Vector2 best;
  float limit = snapDistance * snapDistance;
  hasSnap = false;
  if (!part.partData || !buildGrid) return partPos;
  for (const auto& A : part.partData->switchPoints) {
    if (!A.magnet) continue;
    const Vector2 a = partPos + A.position * part.orientation;
    for (const auto& P : buildGrid->parts) {
      if (!P->partData) continue;
      for (const auto& B : P->partData->switchPoints) {
        if (!B.magnet || B.type != A.type) continue;
        // d leads from the placed magnet to the held one, so subtracting it joins them: a held
        // magnet at (3.2, 5) and a placed one at (3, 5) give (0.2, 0), and the part moves 0.2 to
        // the left.
        const Vector2 d = a - P->GetWorldPosition(B.position);
        const float sq = d.SqrLength();
        // Distances are compared squared, and limit shrinks with each accepted pair. A pair
        // exactly at the limit still passes, so of two equally close pairs the later one wins.
        if (sq > limit) continue;
        if (buildGrid->Overlap(part, partPos - d)) continue;
        best = d;
        limit = sq;
      }
    }
  }
  hasSnap = best.SqrLength() > 0;
  return partPos - best;
}

Vector2 Build::GetNonOverlapPos(Vector2 partPosRounded, Vector2 offset, const PlacedPart& part) const {
  struct Try {
    bool condition;
    Vector2 change;
  };
  // The order is the preference: first towards where the finger really is, vertical before
  // horizontal, then the opposite ways if the offset is less than 0.35 against them. An offset of
  // (0.1, -0.2) tries down and right, then up, down, right and left.
  const Try tries[] = {
      {offset.y > 0, {0, 0.5f}},      {offset.y < 0, {0, -0.5f}},     {offset.x > 0, {0.5f, 0}},
      {offset.x < 0, {-0.5f, 0}},     {offset.y > -0.35f, {0, 0.5f}}, {offset.y < 0.35f, {0, -0.5f}},
      {offset.x > -0.35f, {0.5f, 0}}, {offset.x < 0.35f, {-0.5f, 0}},
  };
  for (const Try& t : tries)
    if (t.condition && TryCorrect(partPosRounded, t.change, part)) return t.change;
  return {0, 0};
}

// Without a grid there is nothing to overlap, so every try fits.
bool Build::TryCorrect(Vector2 original, Vector2 change, const PlacedPart& part) const {
  return !buildGrid || !buildGrid->Overlap(part, original + change);
}

Vector2 Build::ToPickerPlane(Vector2 position) const {
  return Utility::ToDepth({position.x, position.y, 0}, PickDistance());
}

// Fast movement lowers the strength and time restores it. From 1, a move of a tenth of the screen
// height in a 1/60 second frame gives 1 - 8 * 0.1 + 6 / 60 = 0.3 with the default rates. With the
// pivot over the picker's drop area it is 0, so nothing snaps there.
float Build::GetSnapStrength(Vector2 partPos, const PlacedPart& part, Vector2 deltaPixel, int fingerId) const {
  const Vector2 pivot = partPos + (part.partData ? part.partData->centerOfRotation * part.orientation : Vector2{});
  if (pickGrid && pickGrid->IsInsideDropArea(ToPickerPlane(pivot))) return 0;
  const float height = static_cast<float>(std::max(engine::Screen::height(), 1));
  const float dt = node() ? engine().deltaTime() : 0;
  const float current = fingerId >= 0 && fingerId < kFingers ? snapStrength[fingerId] : 0;
  const float s = current - smoothIncrease * (deltaPixel.Length() / height) + smoothDecay * dt;
  // std::clamp would let a NaN through, and it would then stay in the finger's strength from frame
  // to frame; hence the finite test.
  return std::isfinite(s) ? std::clamp(s, 0.f, 1.f) : 0.f;
}

bool Build::IsInsideDiscardZone(Vector2 position) const {
  if (pickGrid && pickGrid->IsInsideDropArea(ToPickerPlane(position))) return true;
  const Vector2 g = buildGrid ? buildGrid->gridSize.Value() : Vector2{};
  // The grid has a margin of half a unit on each side: at 40 units wide, x must lie strictly
  // between -0.5 and 40.5. Written as a negated inside test, it also discards a position that is
  // not a number.
  return !(position.x > -0.5f && position.x < g.x + 0.5f && position.y > -0.5f && position.y < g.y + 0.5f);
}

// Adds up the contact length between the part's applied surfaces and those of the active parts. It
// moves partA to position and leaves it there, so a caller that still needs the old position must
// save it.
float Build::ConnectedSurface(PlacedPart& partA, Vector2 position) const {
  partA.position = position;
  float sum = 0;
  if (!buildGrid) return 0;
  for (const auto& a : partA.appliedData.surfaces)
    for (const auto& B : buildGrid->parts)
      for (const auto& b : B->appliedData.surfaces) sum += std::max(0.f, PlacedPart::SurfacesConnect(partA, a, *B, b));
  return sum;
}

// Mirrors the held part for real, snaps and measures it again, and mirrors it back unless the
// contact grew. Equal contact keeps the player's orientation. fingerId must be a valid index, as
// it is used before any check.
Vector2 Build::FlipToStick(int fingerId, Vector2 partPos, Vector2 snapPos) {
  HoldingPart& held = holdingParts[fingerId];
  if (HoldingPart::isNull(&held) || !held.part->partData->flip2stickX) return snapPos;
  PlacedPart& part = *held.part;
  const float before = ConnectedSurface(part, snapPos);
  held.FlipX(snapStrength[fingerId]);
  const Vector2 candidate = GetSnapPosition(partPos, part);
  const float after = ConnectedSurface(part, candidate);
  if (after <= before || (buildGrid && buildGrid->Overlap(part, candidate))) {
    // A second mirror undoes the first, including the change Turn made to holdingOffset.
    held.FlipX(snapStrength[fingerId]);
    return snapPos;
  }
  // The mirrored part goes where its own snap was measured: at the unmirrored snap it could cover
  // another part and set it aside.
  return candidate;
}

// Lists each magnet type once, however many fingers or points share it.
std::vector<std::string> Build::GetHoldingTypes() const {
  std::vector<std::string> types;
  for (const HoldingPart& h : holdingParts) {
    if (HoldingPart::isNull(&h)) continue;
    for (const auto& p : h.part->partData->switchPoints)
      if (p.magnet && std::find(types.begin(), types.end(), p.type) == types.end()) types.push_back(p.type);
  }
  return types;
}

// Reuses pooled markers from the front: resetting poolIndex starts the round, each DrawSnapPoint
// call takes the next marker, and the ones left over are hidden at the end.
void Build::DrawSnapPoints() {
  engine::Camera* cam = camera();
  const float camZ = cam ? cam->node()->worldPosition().z : -50.f;
  // The markers grow with the camera's distance, so they stay visible when zoomed out: at z -50
  // the size is 0.3 + 0.04 = 0.34.
  const float s = camZ * -0.006f + 0.04f;
  const Vector3 size{s, s, s};
  const std::vector<std::string> types = GetHoldingTypes();
  poolIndex = 0;
  if (!types.empty() && buildGrid) {
    const Vector3 origin = buildGrid->node() ? buildGrid->node()->worldPosition() : Vector3{};
    for (const auto& p : buildGrid->parts) {
      if (!p->partData) continue;
      for (const auto& point : p->partData->switchPoints) {
        if (!point.magnet || std::find(types.begin(), types.end(), point.type) == types.end()) continue;
        const Vector2 w = p->GetWorldPosition(point.position);
        DrawSnapPoint({origin.x + w.x, origin.y + w.y, 0}, size);
      }
    }
  }
  for (const HoldingPart& h : holdingParts) {
    if (HoldingPart::isNull(&h) || !h.partIcon) continue;
    // The icon's position is used instead of the part's, so the markers stay on what the player
    // sees under the finger.
    const Vector3 icon = h.partIcon->worldPosition();
    for (const auto& point : h.part->partData->switchPoints) {
      if (!point.magnet) continue;
      const Vector2 w = point.position * h.part->orientation;
      DrawSnapPoint({icon.x + w.x, icon.y + w.y, 0}, size);
    }
  }
  for (size_t i = static_cast<size_t>(poolIndex); i < snapIconsPool.size(); ++i) {
    engine::Node* marker = snapIconsPool[i].get();
    // Shown markers fill the pool from the front, so the first hidden one ends the sweep.
    if (!marker || !marker->activeSelf()) break;
    marker->SetActive(false);
  }
}

// Adds a marker only when the pool is used up; poolIndex therefore must not exceed the pool's
// size. The sorting order is set once, at creation, while position and scale are set on each call.
void Build::DrawSnapPoint(Vector3 position, Vector3 size) {
  if (static_cast<size_t>(poolIndex) == snapIconsPool.size()) {
    const engine::Template* tmpl = snapIconTemplate.empty() ? nullptr : engine::Template::Load(snapIconTemplate);
    engine::Node* marker = tmpl ? tmpl->Instantiate(node()) : engine::Node::Create("Snap Marker", node());
    for (auto* sr : marker->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->sortingOrder = kMarkerSortingOrder;
    snapIconsPool.emplace_back(marker);
  }
  engine::Node* marker = snapIconsPool[poolIndex].get();
  ++poolIndex;
  if (!marker) return;
  marker->SetWorldPosition(position);
  marker->SetLocalScale({size.x * iconScale, size.y * iconScale, size.z * iconScale});
  if (!marker->activeSelf()) marker->SetActive(true);
}

}  // namespace apsis
