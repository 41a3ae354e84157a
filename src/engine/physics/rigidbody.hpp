#pragma once
// A 2D rigid body on a node: the node follows the body after every step, and every
// collider on the node or below it (down to another body) is one of its shapes.
// Angles are degrees counter-clockwise, angular speeds degrees per second. Fields may be
// written directly: changes are taken up before the next step.
#include <span>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/physics/internal/listener_cache.hpp"
#include "engine/physics/internal/physics_body.hpp"

namespace apsis::engine {

class Collider;
class PhysicsSystem;
class Rigidbody;

struct ContactPoint {
  Collider* collider = nullptr;  // this body's collider
  Collider* otherCollider = nullptr;
  Rigidbody* otherRigidbody = nullptr;
  int otherLayer = 0;
  Vec2 point;
  Vec2 normal;  // from the other collider towards this body
};

class Rigidbody final : public Component {
 public:
  using BodyType = physics::BodyType;

  // Template fields, read when the body is created; afterwards use the operations.
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1.0f;
  Vec2 centerOfMass;  // local, kept as set through any change of the colliders
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;

  BodyType GetBodyType() const { return bodyType; }
  void SetBodyType(BodyType type);
  float GetMass() const { return mass; }
  void SetMass(float newMass);
  Vec2 GetCenterOfMass() const { return centerOfMass; }
  void SetCenterOfMass(Vec2 localCenter);
  Vec2 GetWorldCenterOfMass() const;
  float GetInertia() const;

  // The body's origin (its node's world position) and rotation; setting them teleports.
  Vec2 GetPosition() const;
  float GetRotation() const;
  void SetPosition(Vec2 position);
  void SetRotation(float degrees);
  Vec2 GetVelocity() const;
  void SetVelocity(Vec2 velocity);
  float GetAngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  Vec2 GetPointVelocity(Vec2 worldPoint) const;
  Vec2 GetRelativePoint(Vec2 localPoint) const;  // body space → world
  Vec2 GetPoint(Vec2 worldPoint) const;          // world → body space

  // Forces accumulate until the next physics step, even when added outside one.
  void AddForce(Vec2 force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint);
  void AddTorque(float torque);
  void AddImpulse(Vec2 impulse);
  void AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);

  bool IsAwake() const;
  // A sleeping body takes part in the next step again (and reports its touching contacts).
  void WakeUp();
  // Touching contacts (triggers left out), at most out.size(); returns how many.
  int GetContacts(std::span<ContactPoint> out) const;

  physics::PhysicsBody* body() const { return body_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  void CreateBody();
  // Takes up fields written since the last look.
  void Refresh();
  // Moves the node to the body's pose (after a step or a teleport).
  void WriteNodePose();
  // Moves the body to the node's pose when something else moved the node.
  void ReadNodePose() const;
  bool NodeMovedElsewhere() const;
  // Pose reads see a node moved since the last step.
  void FollowNode() const {
    if (body_ && NodeMovedElsewhere()) ReadNodePose();
  }

  PhysicsSystem* system_ = nullptr;
  physics::PhysicsBody* body_ = nullptr;
  float appliedMass_ = 0.0f;
  Vec2 appliedCenterOfMass_;
  float appliedLinearDamping_ = 0.0f;
  float appliedAngularDamping_ = 0.0f;
  mutable uint64_t poseStamp_ = 0;  // latest change of the node's pose that the body knows of
  uint64_t subtreeStamp_ = 0;  // latest change below the node that the colliders know of
  size_t index_ = 0;
  ListenerCache listeners_;
};

}  // namespace apsis::engine
