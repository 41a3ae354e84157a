#pragma once
// What a behaviour learns of a contact of a collider on its node or of the body it sits on.
// Reports arrive after the physics step, never from inside Box2D, so handlers may destroy
// objects and create bodies.
#include "engine/math.hpp"

namespace apsis::engine {

class Collider;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;       // the receiving side's own collider
  Rigidbody* rigidbody = nullptr;     // the body it belongs to; null for a static collider
  // Null when an earlier handler of the same step destroyed the other side.
  Collider* otherCollider = nullptr;
  Rigidbody* otherRigidbody = nullptr;
  int contactCount = 0;  // 0 for triggers
  Vec2 points[2];
  Vec2 point;                 // the first contact point
  Vec2 normal;                // from the other collider towards this one
  Vec2 relativeVelocity;      // other − own at the point, before the solver acted
};

// Mixed into behaviours that want contact reports; they are called on behaviours of the
// collider's own node and of its body's node.
class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  // Once when two colliders start touching.
  virtual void OnCollisionEnter(const Collision&) {}
  // Every physics step while they keep touching (not while both bodies sleep).
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnTriggerEnter(const Collision&) {}
  virtual void OnTriggerStay(const Collision&) {}
};

}  // namespace apsis::engine
