/*
 * Changes the orientation or skin of a part while a finger holds it, and keeps its icon in step.
 * Rotation and both mirrors run through Turn, which holds the pivot in place and builds a new
 * icon.
 */
#include "buildscene/holding_part.hpp"

#include "buildscene/part_grid.hpp"
#include "buildscene/part_icon.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace apsis {

HoldingPart::HoldingPart(Vector2 holdingOffset_, std::shared_ptr<PlacedPart> part_,
                         engine::Handle<engine::Node> icon)
    : holdingOffset(holdingOffset_), part(std::move(part_)), partIcon(std::move(icon)) {}

bool HoldingPart::isNull(const HoldingPart* h) { return !h || !h->part || !h->part->partData; }

void HoldingPart::Rotate90(float) { Turn(&Orientation::Rotate90); }
void HoldingPart::FlipX(float) { Turn(&Orientation::FlipX); }
void HoldingPart::FlipY(float) { Turn(&Orientation::FlipY); }

// The pivot's distance from the finger must survive the change, so the offset takes up the
// difference. If the centre goes from (2, 0) to (-2, 0), a zero holdingOffset becomes (4, 0).
void HoldingPart::Turn(void (Orientation::*change)()) {
  if (isNull(this)) return;
  const PartData& def = *part->partData;
  engine::Node* oldIcon = partIcon.get();
  const Vector2 iconPos = oldIcon ? oldIcon->worldPosition().xy() : part->position;
  const Vector2 pivot = iconPos + def.centerOfRotation * part->orientation;
  const Vector2 d = holdingOffset + def.centerOfRotation * part->orientation;
  (part->orientation.*change)();
  holdingOffset = d - def.centerOfRotation * part->orientation;
  if (!oldIcon) return;

  // Parent and depth are read before the old icon is destroyed, as the pointer is dead afterwards.
  engine::Node* parent = oldIcon->parent();
  const float z = oldIcon->worldPosition().z;
  oldIcon->engine().DestroyImmediate(oldIcon);
  engine::Node* icon = PartGrid::LoadIcon(def, part->orientation, part->skinId, {part->position.x, part->position.y, 0},
                                          {1, 1, 1}, parent, kSortingOffset, Color{}, false);
  partIcon = icon;
  if (!icon) return;
  Utility::ApplySwitchesToIcon(icon, def,
                          Utility::GetKeys(def, Utility::Location::held, part->orientation, {}, {}));
  // The new icon was loaded at the part's position; this moves it so that its pivot lies where the
  // old icon's was.
  const Vector2 origin = pivot - def.centerOfRotation * part->orientation;
  icon->SetWorldPosition({origin.x, origin.y, z});
}

// The skin changes on the existing icon, so the pivot and the offset are untouched.
void HoldingPart::NextSkin() {
  if (isNull(this)) return;
  part->NextSkin();
  if (auto* icon = partIcon.get()) Utility::ApplySkin(icon, *part->partData, part->skinId, part->orientation);
}

}  // namespace apsis
