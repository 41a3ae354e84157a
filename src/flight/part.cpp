/*
 * Keeps a part's joints, drag faces and interaction keys, and carries out its use and destruction.
 * A joint is one shared object listed by both of its parts, so making or cutting it touches both
 * lists. Joints give the covered length of each surface, from which the open drag faces and part
 * of the keys follow. A hard hit leads to DestroyPart, which cuts the joints and leaves removal,
 * regrouping and the explosion to hooks that are called only when set. UpdateData and UpdateIcon
 * read the keys, so CreateKeys has to come first when the surroundings change.
 */
#include "flight/part.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parts/part_appearance.hpp"
#include "core/ref.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "parts/utility.hpp"

namespace apsis {

namespace {
// The sign is tested first, because a negative index cast to size_t becomes a huge one.
bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// A joint that is not in the list is no error.
void RemoveJoint(std::vector<std::shared_ptr<Part::Joint>>& list, const Part::Joint* joint) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& j) { return j.get() == joint; });
  if (it != list.end()) list.erase(it);
}

const std::string& NameOf(const Part* part) {
  // Static, so that a reference can be returned even when there is no name to refer to.
  static const std::string none = "(none)";
  return part && part->partData ? part->partData->name : none;
}
}  // namespace

// ------------------------------------------------------------------ joints

Part::Joint::Joint(Vector2 anchor_, Part* from, Part* to, int fromSurface, int toSurface, bool flow)
    : fromPart(from), toPart(to), fromSurfaceIndex(fromSurface), toSurfaceIndex(toSurface), anchor(anchor_),
      resourceFlow(flow) {
  const PartData* a = from ? from->partData : nullptr;
  const PartData* b = to ? to->partData : nullptr;
  // With part data missing or an index out of range, the two ends are logged and the joint is made
  // all the same, without measuring its cover.
  if (a && b && InRange(fromSurface, a->attachmentSurfaces.size()) && InRange(toSurface, b->attachmentSurfaces.size())) {
    coveredAmount = SurfacesConnect(anchor, from, a->attachmentSurfaces[static_cast<size_t>(fromSurface)], to,
                                    b->attachmentSurfaces[static_cast<size_t>(toSurface)]);
  } else {
    engine::LogInfo("from {} Part Name: {}", fromSurface, NameOf(from));
    engine::LogInfo("to {} Part Name: {}", toSurface, NameOf(to));
  }
}

// The drag faces of the two parts are not refreshed here; that takes a call of UpdateDragSurfaces
// afterwards.
std::shared_ptr<Part::Joint> Part::Joint::Create(Vector2 anchor, Part* from, Part* to, int fromSurface, int toSurface,
                                                 bool flow) {
  auto joint = std::make_shared<Joint>(anchor, from, to, fromSurface, toSurface, flow);
  if (from) from->joints.push_back(joint);
  if (to) to->joints.push_back(joint);
  return joint;
}

// Length the two surfaces share, measured in the frame of partA's origin, where `anchor` is the
// origin of partB. With A from x = 0 to 2 and B from 1.5 to 3 at the same height, the result is
// 0.5.
float Part::Joint::SurfacesConnect(Vector2 anchor, const Part* partA, const PartData::AttachmentSurface& surfaceA,
                                   const Part* partB, const PartData::AttachmentSurface& surfaceB) {
  const Orientation& oa = partA->orientation;
  const Orientation& ob = partB->orientation;
  // A surface that spans more than 0.05 in x after turning counts as horizontal. Surfaces of
  // different direction cannot cover each other.
  const bool horizontalA = std::fabs((surfaceA.size * oa).x) > 0.05f;
  const bool horizontalB = std::fabs((surfaceB.size * ob).x) > 0.05f;
  if (horizontalA != horizontalB) return 0;
  const Vector2 a0 = surfaceA.start * oa;
  const Vector2 b0 = anchor + surfaceB.start * ob;
  // The lines may lie at most 0.05 apart across their direction, which absorbs small placement
  // errors.
  if (horizontalA ? std::fabs(a0.y - b0.y) > 0.05f : std::fabs(a0.x - b0.x) > 0.05f) return 0;
  const Vector2 a1 = (surfaceA.start + surfaceA.size) * oa;
  const Vector2 b1 = anchor + (surfaceB.start + surfaceB.size) * ob;
  const float overlap =
      horizontalA ? Utility::Overlap(a0.x, a1.x, b0.x, b1.x) : Utility::Overlap(a0.y, a1.y, b0.y, b1.y);
  // Collinear surfaces with a gap overlap by minus the gap: they do not cover each other at all.
  return std::max(overlap, 0.0f);
}

// Yields -1 when the joint's far part is not in the list.
int Part::Joint::Save::GetToPartIndex(const Joint& joint, const std::vector<Part*>& parts) {
  return GetPartListIndex(joint.toPart, parts);
}

// ------------------------------------------------------------------ lifecycle

void Part::Awake() {
  modules.clear();
  node()->GetComponents(modules);
}

void Part::OnDestroy() {
  for (const auto& joint : joints) {
    Part* other = joint->OtherPart(this);
    // Needed for a part that goes without DestroyPart: its neighbours would keep a joint to a part
    // that is gone. A joint back to this part is left out, since removing it would change the list
    // being walked.
    if (other && other != this) RemoveJoint(other->joints, joint.get());
  }
  joints.clear();
}

bool Part::MayBreak(float sqrRelativeSpeed, float sqrThreshold) const {
  if (destroyed_ || Ref::unbreakableParts) return false;
  // While no hook is set, collisions break nothing.
  if (!vesselHooks.partToPartDamage || !vesselHooks.partToPartDamage(*this)) return false;
  return sqrRelativeSpeed >= sqrThreshold;
}

void Part::OnCollisionEnter(const engine::Collision& collision) {
  // Only the part's own collider: colliders on child objects report through PartChildCollider.
  if (!collision.collider || collision.collider->node() != node()) return;
  const Vector2 v{collision.relativeVelocity.x, collision.relativeVelocity.y};
  // The limit is for the squared speed, so the part breaks from about 5.5 on: a velocity of (3, 4)
  // gives 25 and holds, (4, 4) gives 32 and breaks.
  if (MayBreak(v.SqrLength(), 30)) DestroyPart(true, false);
}

// ------------------------------------------------------------------ use and destruction

void Part::UsePart() {
  if (useEvent) onPartUsed.Invoke();
  // A module's use may destroy the part (a separator's fairing piece); walk a copy.
  std::vector<engine::Handle<Module>> targets(modules.begin(), modules.end());
  for (auto& m : targets)
    if (Module* module = m.get()) module->OnPartUsed();
}

void Part::DestroyJoint(const std::shared_ptr<Joint>& joint, bool disablePartToPartDamage) {
  if (!joint) return;
  std::shared_ptr<Joint> keep = joint;  // the caller's reference may be an entry of the lists below
  Part* from = keep->fromPart;
  Part* to = keep->toPart;
  if (from) RemoveJoint(from->joints, keep.get());
  if (to) RemoveJoint(to->joints, keep.get());
  // Only after both removals, because the cover is summed from the joints still listed.
  if (from) from->UpdateDragSurfaces();
  if (to) to->UpdateDragSurfaces();
  // The hook is given fromPart alone; a joint without one is cut with no regrouping.
  if (from && vesselHooks.regroup) vesselHooks.regroup(*from, disablePartToPartDamage);
}

void Part::DestroyPart(bool createExplosion, bool disablePartToPartDamage) {
  if (destroyed_) return;  // two contacts of one step, or a handler reacting to the first destruction
  // Set before any joint is cut, because the hooks called on the way may lead back here or ask
  // MayBreak.
  destroyed_ = true;
  // A regroup may destroy this part during the loop; the handle then turns empty and no member is
  // touched again. Each turn takes the front joint off the list, which ends the loop.
  engine::Handle<Part> self(this);
  while (self && !joints.empty()) DestroyJoint(joints.front(), disablePartToPartDamage);
  if (!self) return;
  // Removal goes before the last regroup, which then finds the part without joints and inactive.
  if (vesselHooks.removePart) vesselHooks.removePart(*this);
  node()->SetActive(false);
  if (vesselHooks.regroup) vesselHooks.regroup(*this, disablePartToPartDamage);
  if (createExplosion && explosionHook) {
    const engine::Vec3 world = node()->TransformPoint({centerOfMass.x, centerOfMass.y, 0});
    // The second argument grows with the mass: 2 gives 2 * 1.8 + 0.5 = 4.1.
    explosionHook({world.x, world.y}, mass * 1.8f + 0.5f);
  }
  // Last, since the steps above still use the node.
  node()->engine().Destroy(node());
}

// ------------------------------------------------------------------ values

void Part::SetMass(float newMass) { mass = newMass; }

// ------------------------------------------------------------------ drag

std::vector<float> Part::GetSurfacesFloat() const {
  // One sum per attachment surface, in the order of the part data. Two joints covering 0.5 and 0.7
  // of the same surface give 1.2.
  std::vector<float> cover(partData ? partData->attachmentSurfaces.size() : 0, 0.0f);
  for (const auto& joint : joints) {
    const int index = joint->SurfaceIndexOf(this);
    if (InRange(index, cover.size()))
      cover[static_cast<size_t>(index)] += joint->coveredAmount;
    else
      engine::LogInfo("Joint is outside range: {}", NameOf(this));
  }
  return cover;
}

std::vector<bool> Part::GetSurfacesBool() const {
  std::vector<float> cover = GetSurfacesFloat();
  std::vector<bool> out(cover.size());
  // A cover of 0.05 or less counts as not attached.
  for (size_t i = 0; i < cover.size(); ++i) out[i] = cover[i] > 0.05f;
  return out;
}

void Part::UpdateDragSurfaces() { UpdateDragSurfaces(GetSurfacesFloat()); }

// `cover` must be indexed like the attachment surfaces, as GetSurfacesFloat returns it.
void Part::UpdateDragSurfaces(const std::vector<float>& cover) {
  activeDragSurfaces.clear();
  if (!partData) return;
  for (const PartData::DragSurface& face : partData->dragSurfaces) {
    float covered = 0;
    // A face with surface -1 belongs to no attachment surface and keeps its full size.
    if (face.surfaceId != -1) {
      if (!InRange(face.surfaceId, cover.size())) continue;
      covered = cover[static_cast<size_t>(face.surfaceId)];
      // A fully covered face is dropped, so the sizes kept are above zero: size 2 with 0.5 covered
      // leaves 1.5.
      if (!(face.size > covered)) continue;
    }
    ActiveDragSurafce active;
    active.point = face.point;
    active.size = face.size - covered;
    // A point face has no direction. GetDrag must test `point` before it uses the angle, or the
    // NaN would spoil the whole sum.
    active.angleRad = face.point ? std::numeric_limits<float>::quiet_NaN() : face.angleRad * orientation;
    activeDragSurfaces.push_back(active);
  }
}

// Adds to both totals instead of setting them, so a caller can run through many parts with the
// same two variables, zeroed beforehand. Angles are in radians.
void Part::GetDrag(float velocityAngle, float rot, float& sumedDrag, Vector2& sumedCenterOfDrag) const {
  float sum = 0;
  for (const ActiveDragSurafce& face : activeDragSurfaces) {
    if (face.point) {
      sum += face.size;
      continue;
    }
    const float c = std::cos(face.angleRad + rot - velocityAngle);
    // A face square to the flow counts in full, one turned 60 degrees away counts a quarter, and
    // one facing backwards nothing.
    if (c > 0) sum += c * c * face.size;
  }
  sumedDrag += sum * (partData ? partData->dragMultiplier : 1.0f);
  sumedCenterOfDrag += (LocalPosition() + centerOfDrag) * sum;
}

// ------------------------------------------------------------------ keys and switches

bool Part::PointsConnect(Vector2 posA, const PartData::SwitchPoint& a, const Part& partB,
                         const PartData::SwitchPoint& b) {
  // Only b has to be a trigger, so the test can hold one way and fail with the parts exchanged.
  if (!b.trigger || a.type != b.type) return false;
  const Vector2 posB = partB.LocalPosition() + b.position * partB.orientation;
  // The distance is compared squared: the points must be within about 0.1 of each other.
  return (posA - posB).SqrLength() < 0.010000001f;
}

std::vector<bool> Part::GetSwitchPoints(const Part& part, const std::vector<Part*>& parts) {
  if (!part.partData) return {};
  const auto& points = part.partData->switchPoints;
  std::vector<bool> on(points.size(), false);
  const Vector2 origin = part.LocalPosition();
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2 pos = origin + points[i].position * part.orientation;
    for (const Part* other : parts) {
      // The break further down leaves only the loop over one part's points; this one ends the walk
      // over the parts.
      if (on[i]) break;
      if (!other || other == &part || !other->partData) continue;
      for (const auto& q : other->partData->switchPoints)
        if (PointsConnect(pos, points[i], *other, q)) {
          on[i] = true;
          break;
        }
    }
  }
  return on;
}

void Part::CreateKeys() {
  // Without the hook the list is empty and all switch points are off, while the covered surfaces
  // still count.
  CreateKeys(vesselHooks.vesselParts ? vesselHooks.vesselParts(*this) : std::vector<Part*>{});
}

void Part::CreateKeys(const std::vector<Part*>& parts) {
  if (!partData) return;
  interactionKeys = Utility::GetKeys(*partData, Utility::Location::game, orientation, GetSurfacesBool(),
                                     GetSwitchPoints(*this, parts));
}

void Part::UpdateIcon() {
  if (partData) Utility::ApplySwitchesToIcon(node(), *partData, interactionKeys);
}

// Derived from the keys as they are now, so it has to be called again whenever they change.
void Part::UpdateData() { appliedData = PlacedPart::AppliedPartData(partData, interactionKeys); }

// ------------------------------------------------------------------ lookups

namespace {
bool HasModuleNamed(const std::vector<Module*>& modules, std::string_view name) {
  // Compared by type name, so renaming a module type without changing the strings below would make
  // these lookups quietly false.
  return std::any_of(modules.begin(), modules.end(), [&](const Module* m) { return m->typeName() == name; });
}
}  // namespace

bool Part::HasEngineModule() const { return HasModuleNamed(modules, "EngineModule"); }
// True for any SplitModule, whether or not its `fairing` flag is set.
bool Part::HasFairingModule() const { return HasModuleNamed(modules, "SplitModule"); }
bool Part::HasDockingPortModule() const { return HasModuleNamed(modules, "DockingPortModule"); }

Vector2 Part::LocalPosition() const {
  const engine::Vec3 p = node()->localPosition();
  return {p.x, p.y};
}

Vector2 Part::GetPartPosition(Vector2 worldCenterOfMass, Vector2 localCenterOfMass, float rotation,
                              Vector2 partLocalPosition) {
  // The part's offset from the centre of mass is turned by `rotation`, in degrees, and added to
  // the world centre. With centre (10, 0), local centre (0, 1), part at (0, 3) and 180 degrees,
  // (0, 2) becomes (0, -2) and the result is (10, -2).
  return worldCenterOfMass + Utility::RotateZ(partLocalPosition - localCenterOfMass, rotation * engine::angle::kDegToRad);
}

Vector2 Part::GetPartPosition(Vector2 worldCenterOfMass, Vector2 localCenterOfMass, float rotation) const {
  return GetPartPosition(worldCenterOfMass, localCenterOfMass, rotation, LocalPosition());
}

int Part::GetPartListIndex(const Part* part, const std::vector<Part*>& parts) {
  auto it = std::find(parts.begin(), parts.end(), part);
  return it == parts.end() ? -1 : static_cast<int>(it - parts.begin());
}

// ------------------------------------------------------------------ saves

Part::Save::Save(Part& part, const std::vector<Part*>&)
    : partName(part.partData ? part.partData->name : std::string()), orientation(part.orientation),
      skinId(part.skinId), interactionKeys(part.interactionKeys) {
  // Modules without saved variables get an entry too, so the entries follow the order of
  // `modules`.
  for (Module* m : part.modules) moduleSaves.emplace_back(m->typeName(), m->SaveVariables());
}

}  // namespace apsis
