#pragma once
// Colliders: outlines on a node that become shapes of the nearest rigid body above (or on)
// the node, or of a static body of their own when there is none (terrain). They move with
// their node; changing the node's transform, active flag or layer, or the outline, rebuilds
// only that collider's fixtures. The fields are the values a template or the creating code
// sets before the collider goes live; after that, change them through the setters.
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/physics/internal/listener_cache.hpp"
#include "engine/physics/internal/physics_shape.hpp"

namespace apsis::engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  // Template fields.
  bool isTrigger = false;
  Vec2 offset;
  float friction = 0.4f;
  float bounciness = 0.0f;

  void SetTrigger(bool trigger);
  void SetOffset(Vec2 newOffset);
  void SetFriction(float value);
  void SetBounciness(float value);
  // The body this collider is a shape of; null while inactive or static without one.
  Rigidbody* attachedRigidbody() const { return attached_; }
  physics::PhysicsShape* shape() const { return shape_; }
  // Whether a world point lies inside (false while inactive).
  bool OverlapPoint(Vec2 worldPoint) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Writes the outline (in node space) into the shape.
  virtual void BuildOutline(physics::PhysicsShape& shape) const = 0;
  void OutlineChanged();

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;
  PhysicsSystem* system_ = nullptr;
  physics::PhysicsShape* shape_ = nullptr;
  Rigidbody* attached_ = nullptr;
  physics::PhysicsBody* ownBody_ = nullptr;  // static body of a collider without a rigid body
  bool placementDirty_ = true;
  uint64_t placedStamp_ = 0;
  size_t index_ = 0;
  ListenerCache listeners_;
};

class PolygonCollider final : public Collider {
 public:
  // Outlines in node units, closed implicitly; concave and large ones are cut into pieces.
  std::vector<std::vector<Vec2>> paths;

  void SetPaths(std::vector<std::vector<Vec2>> newPaths);
  void SetPath(size_t index, std::vector<Vec2> path);

 protected:
  void BuildOutline(physics::PhysicsShape& shape) const override;
};

class BoxCollider final : public Collider {
 public:
  Vec2 size{1, 1};

  void SetSize(Vec2 newSize);

 protected:
  void BuildOutline(physics::PhysicsShape& shape) const override;
};

class CircleCollider final : public Collider {
 public:
  float radius = 0.5f;

  void SetRadius(float newRadius);

 protected:
  void BuildOutline(physics::PhysicsShape& shape) const override;
};

}  // namespace apsis::engine
