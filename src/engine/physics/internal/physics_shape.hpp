#pragma once
// The fixtures one collider contributes to a body: its outline (polygon paths, box or
// circle, in the collider's own space), placed on the body through an affine map.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/internal/affine2.hpp"

class b2Fixture;

namespace apsis::engine::physics {

class PhysicsWorld;
class PhysicsBody;

// Names a shape across its lifetime; a destroyed shape's id never resolves again.
using ShapeId = uint64_t;

class PhysicsShape {
 public:
  enum class Kind { None, Polygon, Circle };

  PhysicsShape(const PhysicsShape&) = delete;
  PhysicsShape& operator=(const PhysicsShape&) = delete;

  ShapeId Id() const { return id_; }
  Kind GetKind() const { return kind_; }

  // Geometry in the collider's space; concave or large outlines are cut into convex
  // pieces once here, not on every placement.
  void SetPolygon(std::span<const std::vector<Vec2>> paths, Vec2 offset);
  void SetBox(Vec2 size, Vec2 offset);
  void SetCircle(float radius, Vec2 offset);
  // Convex pieces in the collider's space (empty for a circle).
  const std::vector<std::vector<Vec2>>& Pieces() const { return pieces_; }

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  int GetLayer() const { return layer_; }
  void SetLayer(int layer);
  void SetFriction(float friction);
  void SetBounciness(float bounciness);

  // Places the shape on a body: colliderToBody maps the collider's space into the body's.
  // A negative determinant mirrors the outline. Re-attaching with the same body and map
  // and unchanged geometry costs nothing.
  void Attach(PhysicsBody* body, const Affine2& colliderToBody);
  void Detach();
  PhysicsBody* GetBody() const { return body_; }
  const Affine2& GetColliderToBody() const { return toBody_; }
  size_t FixtureCount() const { return fixtures_.size(); }
  bool TestPoint(Vec2 worldPoint) const;

  void* userData = nullptr;

 private:
  friend class PhysicsWorld;
  PhysicsShape(PhysicsWorld* world, ShapeId id);
  ~PhysicsShape();

  void Rebuild();
  void DestroyFixtures();
  void AddFixture(const void* b2shape);

  PhysicsWorld* world_;
  ShapeId id_;
  Kind kind_ = Kind::None;
  std::vector<std::vector<Vec2>> pieces_;
  Vec2 circleCenter_;
  float circleRadius_ = 0.0f;
  bool trigger_ = false;
  int layer_ = 0;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  PhysicsBody* body_ = nullptr;
  Affine2 toBody_;
  std::vector<b2Fixture*> fixtures_;
  std::vector<Vec2> scratch_;
};

}  // namespace apsis::engine::physics
