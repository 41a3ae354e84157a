/*
 * Breaks a part when its child collider is hit hard enough, using the Part found on waking unless
 * one was already set.
 */
#include "flight/part_child_collider.hpp"

#include "engine/node.hpp"
#include "flight/part.hpp"

namespace apsis {

void PartChildCollider::Awake() {
  if (!part) part = node()->GetComponentInParent<Part>(true);
}

void PartChildCollider::OnCollisionEnter(const engine::Collision& collision) {
  Part* p = part.get();
  if (!p) return;
  const engine::Vec2 v = collision.relativeVelocity;
  // Both sides are squared, which saves a root: breakVelocity 5 gives a threshold of 25.
  if (p->MayBreak(v.SqrLength(), breakVelocity * breakVelocity)) p->DestroyPart(true, false);
}

}  // namespace apsis
