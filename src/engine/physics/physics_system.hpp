#pragma once
// The physics of a scene, plugged into the engine loop: before each step it brings bodies
// and shapes up to date with the nodes (only what changed), steps the world, moves the
// nodes of moving bodies, and after the step hands the recorded contacts to behaviours.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/internal/physics_world.hpp"
#include "engine/system.hpp"

namespace apsis::engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0.0f;
};

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The engine's physics, added on first use.
  static PhysicsSystem& Of(Engine& engine);

  physics::PhysicsWorld& world() { return world_; }

  // Layers named "Default", "Scaled Space", "Celestial Body", "Parts" and "Part Hitbox" exist
  // from the start; "Part Hitbox" colliders are for taps and ray casts and touch nothing.
  void SetLayerCollision(int layerA, int layerB, bool collide) { world_.SetLayerCollision(layerA, layerB, collide); }
  bool GetLayerCollision(int layerA, int layerB) const { return world_.GetLayerCollision(layerA, layerB); }

  // Hits in order of distance, one per collider; a ray starting inside a collider hits it
  // at distance 0. Triggers count.
  void RayCastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask, std::vector<RaycastHit>& hits);
  std::optional<RaycastHit> RayCast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask);
  Collider* OverlapPoint(Vec2 point, uint32_t layerMask);
  void OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider*>& colliders);

  // Brings bodies and shapes up to date with the nodes; the step and the queries do this
  // themselves.
  void Sync();

  void PhysicsStep(Engine& engine, float dt) override;
  void AfterPhysicsStep(Engine& engine) override;
  void OnNodeParentChanged(Node& node) override;

 private:
  friend class Rigidbody;
  friend class Collider;
  void Add(Rigidbody* body);
  void Remove(Rigidbody* body);
  void Add(Collider* collider);
  void Remove(Collider* collider);
  void TopologyChanged() { topologyDirty_ = true; }
  void Place(Collider* collider);
  void Dispatch(const physics::ContactEvent& event);
  void Deliver(Collider* self, Collider* other, const Collision& report, physics::ContactEvent::Kind kind);

  physics::PhysicsWorld world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> loose_;    // placed without a rigid body: checked every step
  std::vector<Collider*> pending_;  // enabled since the last sync
  bool topologyDirty_ = true;
  bool dispatching_ = false;
  std::vector<physics::RayHit> rayScratch_;
  std::vector<physics::PhysicsShape*> shapeScratch_;
  std::vector<physics::ContactInfo> contactScratch_;
};

}  // namespace apsis::engine
