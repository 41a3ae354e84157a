/*
 * Draws free docking ports of different vessels together and merges the vessels once two ports are
 * close enough. Enabling a port puts it in the shared dockingPorts list, which FixedUpdate scans
 * each physics step; disabling removes it. When a pair is near enough, Dock turns the other
 * vessel, joins the two parts, merges the vessels and disables both ports, which ends the search.
 */
#include "flight/modules/docking_port_module.hpp"

#include <algorithm>
#include <cmath>

#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
bool InRealTime(const Vessel* v) { return v && v->state == Vessel::State::RealTime && v->partsManager && v->partsManager->rb2d; }

// Neither partData nor the index is checked here; Dock calls HasSurface first. A surface starting
// at (-1, 2) with size (2, 0) has its centre at (0, 2) before the orientation is applied.
Vector2 FaceCentre(const Part& part, int surface, const Orientation& orientation) {
  const auto& surfaces = part.partData->attachmentSurfaces;
  const auto& s = surfaces[static_cast<size_t>(surface)];
  return (s.start + s.size * 0.5f) * orientation;
}

bool HasSurface(const Part* part, int surface) {
  return part && part->partData && surface >= 0 &&
         static_cast<size_t>(surface) < part->partData->attachmentSurfaces.size();
}
}  // namespace

void DockingPortModule::OnEnable() {
  if (std::find(dockingPorts.begin(), dockingPorts.end(), this) == dockingPorts.end()) dockingPorts.push_back(this);
  if (MoveModule* m = light.get()) m->SetTargetTime(1);
}

void DockingPortModule::OnDisable() {
  std::erase(dockingPorts, this);
  if (MoveModule* m = light.get()) m->SetTargetTime(0);
}

// A port restored while joined to another port must not stay free, or it would go on pulling
// towards other vessels.
void DockingPortModule::OnPartLoaded() {
  if (!part) return;
  for (const auto& joint : part->joints)
    if (Part* other = joint->OtherPart(part); other && other->GetModule<DockingPortModule>()) {
      SetEnabled(false);
      return;
    }
}

void DockingPortModule::EnableOther() {
  if (!part) return;
  for (const auto& joint : part->joints)
    if (Part* other = joint->OtherPart(part))
      if (auto* port = other->GetModule<DockingPortModule>()) port->Enable();
}

Vector2 DockingPortModule::WorldPosition() const {
  const engine::Vec3 p = node()->worldPosition();
  return {p.x, p.y};
}

void DockingPortModule::FixedUpdate() {
  if (!part || Ref::timeWarping) return;
  Vessel* vessel = part->vessel.get();
  if (!InRealTime(vessel)) return;
  const float step = engine().fixedDeltaTime();
  // Indexed: docking disables ports and so shortens the list.
  for (size_t i = 0; i < dockingPorts.size(); ++i) {
    DockingPortModule* other = dockingPorts[i];
    if (other == this || !other->part) continue;
    Vessel* otherVessel = other->part->vessel.get();
    // The main vessel is never taken as the other side, so in a pair with it the main vessel's
    // port does the docking and its vessel takes in the other.
    if (otherVessel == vessel || !InRealTime(otherVessel) || otherVessel->IsMainVessel()) continue;
    Vector2 d = WorldPosition() - other->WorldPosition();
    const float lengthSqr = d.x * d.x + d.y * d.y;
    if (lengthSqr > pullDistance * pullDistance || lengthSqr <= 0) continue;
    // The pull has the same strength at any distance within range. With d = (3, 4), pullForce 10
    // and step 0.02 the factor is -0.04, giving (-0.12, -0.16), of length 0.2, towards the other
    // port.
    const Vector2 pull = d * (-pullForce * step / std::sqrt(lengthSqr));
    engine::Rigidbody& body = *vessel->partsManager->rb2d;
    body.AddForceAtPosition(pull, body.GetRelativePoint(part->LocalPosition()));
    d = WorldPosition() - other->WorldPosition();
    if (d.x * d.x + d.y * d.y < dockDistance * dockDistance) {
      Dock(other);
      return;  // this port is docked now
    }
  }
}

int DockingPortModule::DockingTurn(const DockingPortModule& other) const {
  const Vector2 up{0, 1};
  const Vector2 mine = up * part->orientation;
  const Vector2 theirs = up * other.part->orientation;
  const double a = std::atan2(mine.y, mine.x) * 57.29577951308232;
  const double b = std::atan2(theirs.y, theirs.x) * 57.29577951308232;
  // Equal angles give 0 + 180, so a turn of 180; angles of 90 and 0 give 270. The result is not
  // reduced to a single turn: 180 and 0 give 360, -90 and 180 give -90.
  const double z = std::trunc(a - b) + 180;
  return static_cast<int>(std::nearbyint(z / 90)) * 90;  // halves go to the even multiple
}

Vector2 DockingPortModule::DockingAnchor(const DockingPortModule& other, const Orientation& otherOrientation) const {
  return FaceCentre(*part, dockingSurface, part->orientation) -
         FaceCentre(*other.part, other.dockingSurface, otherOrientation);
}

void DockingPortModule::Dock(DockingPortModule* other) {
  if (!other || other == this || !part || !other->part || !HasSurface(part, dockingSurface) ||
      !HasSurface(other->part, other->dockingSurface))
    return;
  Vessel* vessel = part->vessel.get();
  Vessel* otherVessel = other->part->vessel.get();
  if (!vessel || !otherVessel || vessel == otherVessel || !otherVessel->partsManager) return;

  const Orientation turn(1, 1, DockingTurn(*other));
  // Turn the other vessel first: the anchor is measured between the faces as they will lie.
  for (Part* p : otherVessel->partsManager->parts) {
    p->orientation = p->orientation + turn;
    // A joint is reached from both of its parts; turning the anchor only from fromPart keeps it
    // from being turned twice.
    for (const auto& joint : p->joints)
      if (joint->fromPart == p) joint->anchor = joint->anchor * turn;
  }
  Part::Joint::Create(DockingAnchor(*other, other->part->orientation), part, other->part, dockingSurface,
                      other->dockingSurface, false);
  vessel->MergeVessel(otherVessel);
  part->UpdateDragSurfaces();
  other->part->UpdateDragSurfaces();
  SetEnabled(false);
  other->SetEnabled(false);
}

}  // namespace apsis
