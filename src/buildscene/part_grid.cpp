/*
 * Keeps the design as two lists, active parts and parts set aside, and draws them with icons
 * looked up by the part's address. Placing or taking a part stores an undo step before the lists
 * change, and changes to active parts enter a queue. LateUpdate works the queue off: it refreshes
 * the connections around the changed parts, updates their icons and brings back parts that are no
 * longer covered. Loading and undo replace both lists and refresh all connections at once.
 */
#include "buildscene/part_grid.hpp"

#include <algorithm>

#include "buildscene/part_icon.hpp"
#include "buildscene/part_neighbours.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "parts/scene_utility.hpp"

namespace apsis {

namespace {

bool Contains(const PartGrid::PartList& list, const PlacedPart* p) {
  return std::any_of(list.begin(), list.end(), [&](const PartGrid::PartPtr& q) { return q.get() == p; });
}

void Erase(PartGrid::PartList& list, const PlacedPart* p) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const PartGrid::PartPtr& q) { return q.get() == p; }),
             list.end());
}

// The step gets PlacedPart objects of its own, so moving or reskinning a live part later does not
// rewrite the stored one.
PartGrid::PartList CopiesForUndo(const PartGrid::PartList& list) {
  PartGrid::PartList out;
  out.reserve(list.size());
  for (const auto& p : list) out.push_back(std::make_shared<PlacedPart>(*p, std::vector<std::string>{}, true));
  return out;
}

}  // namespace

PartGrid::PartGrid() {
  gridSize.base_value = gridSize.full_value = gridSize.pc_value = {40, 60};
}

// --- changing the design ---

void PartGrid::AddPart(PartPtr partToAdd, bool active) {
  if (!partToAdd) return;
  BuildIcon(partToAdd, active ? 0 : kInactiveSortingOffset);
  if (!active) {
    inactiveParts.push_back(std::move(partToAdd));
    return;
  }
  parts.push_back(partToAdd);
  AddToQueue(partToAdd);
  // Keys are refreshed before the data, as in ProcessQueue, and both before the overlap test
  // below.
  partToAdd->UpdateInteractionKeys(parts, Utility::Location::build);
  partToAdd->UpdateData();
  // The newcomer wins: each active part it overlaps is set aside, not deleted, and can return
  // through UpdateInactive.
  for (size_t i = 0; i < parts.size();) {
    PartPtr other = parts[i];
    if (other != partToAdd && PlacedPart::IsOverplaing(*partToAdd, *other)) {
      engine::LogInfo("disabled {}", other->partData ? other->partData->name : std::string());
      RemovePart(other);
      AddPart(other, false);
      continue;  // the next part moved into slot i
    }
    ++i;
  }
}

void PartGrid::RemovePart(const PartPtr& partToRemove) {
  if (!partToRemove) return;
  PartPtr keep = partToRemove;  // the caller's reference may live in one of the lists
  DestroyIcon(keep.get(), false);
  const bool wasActive = Contains(parts, keep.get());
  Erase(parts, keep.get());
  Erase(inactiveParts, keep.get());
  // A removed active part is queued so that ProcessQueue can find its former neighbours; the part
  // itself is skipped there because it is no longer in parts.
  if (wasActive) AddToQueue(keep);
}

// Sets aside the active parts that the given one now overlaps. The index advances only when
// nothing was removed, since a removal moves the next part into the same slot.
void PartGrid::DisableBelow(const PartPtr& part) {
  for (size_t i = 0; i < parts.size();) {
    PartPtr other = parts[i];
    if (other != part && PlacedPart::IsOverplaing(*part, *other)) {
      RemovePart(other);
      AddPart(other, false);
      continue;
    }
    ++i;
  }
}

// A part waits in the queue once, however often it changes before the next pass.
void PartGrid::AddToQueue(const PartPtr& part) {
  if (part && !Contains(changed, part.get())) changed.push_back(part);
}

void PartGrid::PlacePart(PartPtr newPart, bool placeActive) {
  if (!newPart) return;
  // The undo step must come before any change to the lists, or undoing would bring back the new
  // part as well. Clamping comes before AddPart, so the icon and the overlap test use the final
  // position.
  CreateUndoStep();
  ClampToLimits(*newPart);
  if (playClickSound) playClickSound(0.6f);
  AddPart(std::move(newPart), placeActive);
}

// Active parts are picked before those set aside. The undo step is taken only after a hit, so a
// tap on empty space does not use one up.
std::optional<HoldingPart> PartGrid::TryTakePart(Vector2 mousePos, bool remove) {
  const Vector2 origin = node() ? node()->worldPosition().xy() : Vector2{};
  const Vector2 local = mousePos - origin;
  PartPtr part = PointCastParts(local, parts);
  if (!part) part = PointCastParts(local, inactiveParts);
  if (!part) return std::nullopt;
  CreateUndoStep();
  if (remove) RemovePart(part);
  if (playClickSound) playClickSound(0.2f);
  // The finger gets a new part object, apart from the one in the design.
  auto held = std::make_shared<PlacedPart>(part->position, part->orientation.DeepCopy(), part->skinId,
                                           part->partData, std::vector<std::string>{});
  // For a part at (5, 4) touched at (5.5, 4.2) the offset is (-0.5, -0.2); finger plus offset
  // gives the origin again.
  return HoldingPart(part->position - local, std::move(held));
}

void PartGrid::LoadBuild(PartList newParts, PartList newInactiveParts) {
  DestroyAllIcons(true);
  Vector2 min, max;
  GetMinMax(newParts, min, max);
  const Vector2 size = gridSize.Value();
  const Vector2 excess{std::max(0.f, max.x - size.x), std::max(0.f, max.y - (size.y - 0.5f))};
  // Negative positions move the design up or right; an overhang moves it back, but not past the
  // zero edge. On a 40 wide grid, parts from x 3 to 43 shift by 3, while parts from 1 to 43 shift
  // by only 1.
  const Vector2 shift{Utility::RoundToHalf(std::min(min.x, excess.x)), Utility::RoundToHalf(std::min(min.y, excess.y))};
  for (auto& p : newParts) p->position -= shift;
  parts = std::move(newParts);
  inactiveParts = std::move(newInactiveParts);
  // Pending changes refer to the replaced design, and LoadAllIcons refreshes every active part
  // anyway.
  changed.clear();
  LoadAllIcons();
  RefreshStats();
}

// Stores no undo step, so a caller that wants clearing to be undoable must call CreateUndoStep
// first.
void PartGrid::ClearBuildSpace() {
  DestroyAllIcons(false);
  parts.clear();
  inactiveParts.clear();
  changed.clear();
  RefreshStats();
}

// Takes the newest step off the stack and loads it; there is no redo. The icon fades to 0.6 when
// no step is left.
void PartGrid::Undo() {
  if (undoSteps.empty()) return;
  UndoStep step = std::move(undoSteps.back());
  undoSteps.pop_back();
  LoadBuild(std::move(step.parts), std::move(step.innactiveParts));
  undoIconAlpha = undoSteps.empty() ? 0.6f : 0.9f;
}

void PartGrid::CreateUndoStep() {
  while (undoSteps.size() > kMaxUndoSteps - 1) undoSteps.pop_front();
  undoSteps.push_back({CopiesForUndo(parts), CopiesForUndo(inactiveParts)});
  undoIconAlpha = 0.9f;
}

// --- queries ---

bool PartGrid::Overlap(const PlacedPart& part, Vector2 position) const {
  // Only active parts block a position; those set aside do not count.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    if (PlacedPart::IsOverplaing(part, position, **it)) return true;
  return false;
}

PartGrid::PartPtr PartGrid::PointCastParts(Vector2 pointPositionLocal, const PartList& castParts) {
  // An exact hit is preferred, and only if there is none does a margin of 0.25 help a near miss.
  // Among hits the greatest depth wins, and on equal depth the later part in the list.
  for (float edge : {0.f, 0.25f}) {
    PartPtr best;
    for (const auto& p : castParts) {
      if (!p->partData || !PlacedPart::IsInside(pointPositionLocal, *p, edge)) continue;
      if (!best || p->partData->depth >= best->partData->depth) best = p;
    }
    if (best) return best;
  }
  return nullptr;
}

// One joined edge or one connected point is enough. The edges come from the definitions, not from
// the applied data, so the answer does not depend on the current keys.
bool PartGrid::CanInteract(const PlacedPart& A, const PlacedPart& B) {
  if (!A.partData || !B.partData) return false;
  for (const auto& a : A.partData->attachmentSurfaces)
    for (const auto& b : B.partData->attachmentSurfaces)
      if (PlacedPart::SurfacesConnect(A, a, B, b) > 0) return true;
  for (const auto& j : B.partData->switchPoints)
    for (const auto& i : A.partData->switchPoints)
      if (PlacedPart::PointsConnect(B, j, A, i)) return true;
  return false;
}

PartGrid::PartList PartGrid::GetAffected(const PartPtr& part) const {
  PartList out;
  for (const auto& other : parts)
    if (other != part && CanInteract(*part, *other)) out.push_back(other);
  return out;
}

float PartGrid::GetMass() const {
  float mass = 0;
  for (const auto& p : parts)
    if (p->partData) mass += p->partData->StoredMass();
  return mass;
}

bool PartGrid::HasControlAuthority() const {
  for (const auto& p : parts)
    if (auto info = p->partData ? DescribePartTemplate(p->partData->sceneTemplate) : std::nullopt; info && info->control)
      return true;
  return false;
}

bool PartGrid::HasParachute() const {
  for (const auto& p : parts)
    if (auto info = p->partData ? DescribePartTemplate(p->partData->sceneTemplate) : std::nullopt; info && info->parachute)
      return true;
  return false;
}

bool PartGrid::EngineCovered(const PlacedPart& part, const std::vector<int>& interstagePath) const {
  // As in flight: an engine without a path counts as covered.
  if (interstagePath.empty()) return true;
  // The cover is read from the drawn icon, so the answer is only as current as the last
  // ApplySwitches.
  engine::Node* icon = IconOf(&part);
  if (!icon) return false;  // no icon drawn (a grid without a scene): nothing shows a cover
  const engine::Node* cover = Utility::GetByPath(icon, interstagePath, true);
  return cover && cover->activeSelf();
}

float PartGrid::GetThrust() const {
  float thrust = 0;
  for (const auto& p : parts) {
    auto info = p->partData ? DescribePartTemplate(p->partData->sceneTemplate) : std::nullopt;
    if (!info) continue;
    for (const auto& e : info->engines)
      if (!EngineCovered(*p, e.interstagePath)) thrust += e.thrust;
  }
  return thrust;
}

// A thrust of 196 and a mass of 10 give 196 / 9.8 / 10 = 2. The mass must be above zero for a
// meaningful ratio.
float PartGrid::GetTWR() const { return GetThrust() / 9.8f / GetMass(); }

engine::Node* PartGrid::IconOf(const PlacedPart* part) const {
  auto it = icons_.find(part);
  return it == icons_.end() ? nullptr : it->second.get();
}

// --- per frame ---

void PartGrid::ProcessQueue() {
  if (changed.empty()) return;
  // Parts set aside or brought back below queue their own changes; those wait for the next pass
  // instead of being dropped with this one.
  PartList queue;
  queue.swap(changed);
  // The update reaches two connections out. In a row A, B, C, D with A changed, first holds A and
  // B, and second adds C but not D. Repeats are kept, so a part may be updated more than once in a
  // pass.
  PartList first = queue;
  for (const auto& p : queue) {
    auto affected = GetAffected(p);
    first.insert(first.end(), affected.begin(), affected.end());
  }
  PartList second = first;
  for (const auto& p : first) {
    auto affected = GetAffected(p);
    second.insert(second.end(), affected.begin(), affected.end());
  }
  for (const auto& p : second) {
    if (!Contains(parts, p.get())) continue;
    p->UpdateInteractionKeys(parts, Utility::Location::build);
    bool hitboxChanged = false, surfaceChanged = false;
    p->UpdateData(hitboxChanged, surfaceChanged);
    ApplySwitches(*p);
    // A changed hitbox may now cover parts that were clear of it before.
    if (hitboxChanged) DisableBelow(p);
  }
  // Runs after the loop, when the hitboxes are up to date, so that parts are tested against the
  // shapes the pass has produced.
  UpdateInactive();
  RefreshStats();
}

// List order decides between parts set aside that overlap each other: the first to return is
// active when the next is tested.
void PartGrid::UpdateInactive() {
  for (size_t i = 0; i < inactiveParts.size();) {
    PartPtr p = inactiveParts[i];
    const bool covered =
        std::any_of(parts.begin(), parts.end(), [&](const PartPtr& a) { return PlacedPart::IsOverplaing(*p, *a); });
    if (!covered) {
      RemovePart(p);
      AddPart(p, true);
      continue;
    }
    ++i;
  }
}

// Pushes the part back inside by the amount its hitboxes stick out, then rounds to the half-unit
// lattice. On a 40 wide grid, a part at x 39 reaching to 41.3 goes to 37.7 and rounds to 37.5.
void PartGrid::ClampToLimits(PlacedPart& part) const {
  Vector2 min, max;
  for (const auto& mesh : part.appliedData.hitboxes)
    for (const auto& v : mesh.vertices) {
      const Vector2 w = part.position + v * part.orientation;
      min = {std::min(min.x, w.x), std::min(min.y, w.y)};
      max = {std::max(max.x, w.x), std::max(max.y, w.y)};
    }
  const Vector2 size = gridSize.Value();
  const Vector2 shift = Vector2{std::min(0.f, min.x), std::min(0.f, min.y)} +
                        Vector2{std::max(0.f, max.x - size.x), std::max(0.f, max.y - size.y)};
  part.position = Utility::RoundToHalf(part.position - shift);
}

void PartGrid::LoadAllIcons() {
  DestroyAllIcons(true);
  for (const auto& p : parts) BuildIcon(p, 0);
  for (const auto& p : inactiveParts) BuildIcon(p, kInactiveSortingOffset);
  // The connections come last because the switches are applied to icons that must already exist.
  UpdateAllConnections();
}

void PartGrid::UpdateAllConnections() {
  // Each part is tested against the parts near it only; after UpdateData the applied edges may
  // have grown, so the neighbourhood is taken afresh.
  auto updateKeys = [this] {
    const PartNeighbours near(parts);
    for (const auto& p : parts) p->UpdateInteractionKeysOf(near.Near(*p), Utility::Location::build);
  };
  updateKeys();
  for (const auto& p : parts) p->UpdateData();
  // The second round sees the shapes UpdateData has just applied; the icons are switched only
  // after it.
  updateKeys();
  for (const auto& p : parts) ApplySwitches(*p);
}

void PartGrid::SetBuildGridSize() {
  const Vector2 g = gridSize.Value();
  // The usable height is half a unit less than the grid's, as in LoadBuild: 59.5 for a height of
  // 60. The right shade adds the top shade's 22 to that, 81.5 in all.
  const float h = g.y - 0.5f;
  if (auto* s = gridSprite1.get()) {
    s->SetLocalScale({g.x * 2, h * 2, 1});
    s->SetLocalPosition({g.x / 2, h / 2, 0});
  }
  if (auto* s = gridSprite2.get()) s->SetLocalScale({g.x / 2, h / 2, 1});
  if (auto* s = topShade.get()) {
    s->SetLocalPosition({0, h, 0});
    s->SetLocalScale({g.x, 22, 1});
  }
  if (auto* s = rightShade.get()) {
    s->SetLocalPosition({g.x, 0, 0});
    s->SetLocalScale({5, g.y + 22 - 0.5f, 1});
  }
  if (auto* s = centerMarker.get()) {
    s->SetLocalPosition({g.x * 0.5f, 0, 0});
    s->SetLocalScale({1, h, 0});
  }
}

void PartGrid::Start() { SetBuildGridSize(); }
void PartGrid::LateUpdate() { ProcessQueue(); }
void PartGrid::OnDestroy() { icons_.clear(); }

// --- icons ---

void PartGrid::BuildIcon(const PartPtr& part, int sortingOrderAdd) {
  // Removing the old icon first keeps it to one icon per part. A grid without a node draws
  // nothing, yet its lists still work.
  DestroyIcon(part.get(), true);
  if (!part->partData || !node()) return;
  engine::Node* icon = LoadIcon(*part->partData, part->orientation, part->skinId,
                                          {part->position.x, part->position.y, 0}, {1, 1, 1}, node(), sortingOrderAdd,
                                          Color{}, true);
  if (icon) icons_[part.get()] = icon;
}

// The entry is erased even when the icon is already gone, so no stale address stays in the map.
void PartGrid::DestroyIcon(const PlacedPart* part, bool immediate) {
  auto it = icons_.find(part);
  if (it == icons_.end()) return;
  if (engine::Node* icon = it->second.get()) {
    if (immediate)
      icon->engine().DestroyImmediate(icon);
    else
      icon->engine().Destroy(icon);
  }
  icons_.erase(it);
}

// Icons of parts in neither list are caught by the last loop, which ends because each call erases
// the entry it is given.
void PartGrid::DestroyAllIcons(bool immediate) {
  // Newest icon first, so each leaves the end of the grid's children.
  for (auto it = inactiveParts.rbegin(); it != inactiveParts.rend(); ++it) DestroyIcon(it->get(), immediate);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) DestroyIcon(it->get(), immediate);
  while (!icons_.empty()) DestroyIcon(icons_.begin()->first, immediate);
}

void PartGrid::ApplySwitches(PlacedPart& part) {
  if (engine::Node* icon = IconOf(&part); icon && part.partData)
    Utility::ApplySwitchesToIcon(icon, *part.partData, part.interactionKeys);
}

void PartGrid::RefreshStats() {
  if (onStatsChanged) onStatsChanged();
}

}  // namespace apsis
