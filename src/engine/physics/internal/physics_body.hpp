#pragma once
// One rigid body of the physics world: type, explicit mass and centre of mass, pose,
// velocities, forces. Angles are degrees counter-clockwise, angular speeds degrees per second.
#include <vector>

#include "engine/physics/internal/affine2.hpp"

class b2Body;

namespace apsis::engine::physics {

class PhysicsWorld;
class PhysicsShape;

// Stored as integers: dynamic 0, kinematic 1, static 2.
enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

class PhysicsBody {
 public:
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  BodyType GetType() const { return type_; }
  void SetType(BodyType type);
  // A disabled body leaves the simulation: no contacts, no motion, invisible to queries.
  bool IsEnabled() const;
  void SetEnabled(bool enabled);

  // Mass and local centre of mass stay as set through any change of the shapes; the
  // rotational inertia follows the shapes, scaled to the set mass, about the set centre.
  float GetMass() const { return mass_; }
  void SetMass(float mass);
  Vec2 GetCenterOfMass() const;
  void SetCenterOfMass(Vec2 localCenter);
  // Back to the centre of the solid shapes.
  void ResetCenterOfMass();
  float GetInertia() const;

  Vec2 GetPosition() const;
  float GetRotation() const;
  void SetPosition(Vec2 position);
  void SetRotation(float degrees);
  void SetTransform(Vec2 position, float degrees);
  Vec2 GetWorldCenterOfMass() const;
  Vec2 GetWorldPoint(Vec2 localPoint) const;
  Vec2 GetLocalPoint(Vec2 worldPoint) const;

  Vec2 GetVelocity() const;
  void SetVelocity(Vec2 velocity);
  float GetAngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  Vec2 GetPointVelocity(Vec2 worldPoint) const;

  // Forces and torques accumulate until the next step, whenever they are added; impulses
  // change the velocity at once. Static and kinematic bodies ignore both.
  void AddForce(Vec2 force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint);
  void AddTorque(float torque);
  void AddImpulse(Vec2 impulse);
  void AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);

  void SetLinearDamping(float damping);
  void SetAngularDamping(float damping);

  bool IsAwake() const;
  void WakeUp();
  const std::vector<PhysicsShape*>& Shapes() const { return shapes_; }

  void* userData = nullptr;

 private:
  friend class PhysicsWorld;
  friend class PhysicsShape;
  PhysicsBody(PhysicsWorld* world, b2Body* body, BodyType type);
  ~PhysicsBody() = default;

  // Box2D resets mass data whenever fixtures change; ours is re-applied lazily, before
  // the next step or the next read that depends on it.
  void EnsureMass() const {
    if (massDirty_) ApplyMass();
  }
  void ApplyMass() const;

  PhysicsWorld* world_;
  b2Body* body_;
  BodyType type_;
  float mass_ = 1.0f;
  Vec2 centerOfMass_;
  bool centerOfMassSet_ = false;
  mutable Vec2 shapeCenter_;
  mutable bool massDirty_ = true;
  std::vector<PhysicsShape*> shapes_;
  size_t index_ = 0;
};

}  // namespace apsis::engine::physics
