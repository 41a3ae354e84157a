#pragma once
// Sits on the child object that carries a part's collider (the shipped parts keep theirs on a child
// named "Collider") and breaks that part when a contact reaches breakVelocity. Collision reports go to
// the collider's own object and to the vessel's body, never to the part's root in between.
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/physics/collision.hpp"

namespace apsis {

class Part;

class PartChildCollider : public engine::Component, public engine::CollisionListener {
 public:
  float breakVelocity = 5;
  engine::Handle<Part> part;  // set by the template; else the nearest Part above, found on waking

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace apsis
