#pragma once
// The Box2D world of a scene: bodies, shapes, layer collision rules, the sub-stepped
// simulation step with its recorded contact events, and queries. World gravity is zero:
// the game applies the gravity of the loaded body itself.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/internal/affine2.hpp"
#include "engine/physics/internal/contact_event.hpp"
#include "engine/physics/internal/physics_body.hpp"
#include "engine/physics/internal/physics_shape.hpp"

class b2World;

namespace apsis::engine::physics {

class ContactRecorder;

struct RayHit {
  PhysicsShape* shape = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0.0f;
};

struct ContactInfo {
  PhysicsShape* shape = nullptr;  // the body's own shape
  PhysicsShape* other = nullptr;
  Vec2 point;
  Vec2 normal;  // from the other shape towards the body's
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  PhysicsBody* CreateBody(BodyType type, Vec2 position, float rotationDegrees);
  // Its shapes are detached first and stay alive for their owners to re-attach or destroy.
  void DestroyBody(PhysicsBody* body);
  PhysicsShape* CreateShape();
  void DestroyShape(PhysicsShape* shape);
  // Null once the shape is destroyed.
  PhysicsShape* FindShape(ShapeId id) const;

  // Which of the 32 layers collide with which; symmetric, all pairs collide at first.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  uint32_t CollisionMask(int layer) const;

  // Advances by dt in as many equal sub-steps as keep every body under Box2D's 2 m per
  // step translation clamp (and its quarter-turn rotation clamp), so no speed is capped.
  // Forces added since the last step act over the whole dt. Contact events of the step
  // are recorded, never dispatched from inside Box2D.
  void Step(float dt);
  int LastSubStepCount() const { return lastSubSteps_; }
  // Resting bodies fall asleep (no steps, no stay reports) unless this is off.
  void SetSleepingAllowed(bool allowed);
  std::span<const ContactEvent> Events() const;

  // Hits in order of distance, one per shape, shapes in layers outside mask skipped.
  // A ray that starts inside a shape hits it at distance 0. direction need not be unit.
  void RayCastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                  std::vector<RayHit>& hits) const;
  std::optional<RayHit> RayCast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) const;
  PhysicsShape* OverlapPoint(Vec2 point, uint32_t mask) const;
  void OverlapPointAll(Vec2 point, uint32_t mask, std::vector<PhysicsShape*>& shapes) const;
  // Touching contacts of the body, at most out.size(); returns how many were written.
  // Triggers are left out.
  int GetContacts(const PhysicsBody* body, std::span<ContactInfo> out) const;

  size_t BodyCount() const { return bodies_.size(); }

  // Per-substep translation budget, below Box2D's 2 m clamp to leave room for
  // acceleration within the sub-step.
  static constexpr float kSubStepTranslation = 1.5f;
  static constexpr int kMaxSubSteps = 256;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

 private:
  friend class PhysicsShape;
  friend class PhysicsBody;
  int SubStepCount(float dt) const;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRecorder> recorder_;
  std::vector<PhysicsBody*> bodies_;
  std::vector<PhysicsShape*> shapeSlots_;
  std::vector<uint32_t> shapeGenerations_;
  std::vector<uint32_t> freeSlots_;
  std::array<uint32_t, 32> collides_{};
  int lastSubSteps_ = 0;
};

}  // namespace apsis::engine::physics
