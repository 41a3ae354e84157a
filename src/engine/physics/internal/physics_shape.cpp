/*
 * Keeps a collider's outline in its own space and turns it into Box2D fixtures on the body it is
 * attached to. The geometry setters store convex pieces or a circle, and Rebuild maps them through
 * toBody_ into new fixtures; without a body the data just waits for Attach. Layer, friction and
 * bounciness are applied to the live fixtures, while geometry, trigger and placement changes
 * recreate them. Fixtures have no density, so changing them marks the body's mass as dirty.
 */
#include "engine/physics/internal/physics_shape.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/physics/internal/convex_decomposition.hpp"
#include "engine/physics/internal/physics_body.hpp"
#include "engine/physics/internal/physics_world.hpp"

namespace apsis::engine::physics {

PhysicsShape::PhysicsShape(PhysicsWorld* world, ShapeId id) : world_(world), id_(id) {}

// Takes the fixtures off the body and the shape out of its list. PhysicsWorld's destructor clears
// body_ beforehand, which makes this a no-op there.
PhysicsShape::~PhysicsShape() { Detach(); }

void PhysicsShape::SetPolygon(std::span<const std::vector<Vec2>> paths, Vec2 offset) {
  kind_ = Kind::Polygon;
  pieces_.clear();
  for (const auto& path : paths) {
    if (path.size() > kMaxOutlinePoints) {
      LogError("Collider outline of {} points skipped: at most {} are taken", path.size(), kMaxOutlinePoints);
      continue;
    }
    scratch_.assign(path.begin(), path.end());
    for (Vec2& p : scratch_) p += offset;
    for (auto& piece : DecomposeConvex(scratch_, b2_linearSlop)) pieces_.push_back(std::move(piece));
  }
  Rebuild();
}

void PhysicsShape::SetBox(Vec2 size, Vec2 offset) {
  kind_ = Kind::Polygon;
  pieces_.clear();
  // The absolute value gives a negative size the same corner order: (-2, 4) yields half extents 1
  // and 2.
  float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
  // With non-finite input pieces_ stays empty, so Rebuild removes the old fixtures and adds none.
  if (std::isfinite(hx) && std::isfinite(hy) && std::isfinite(offset.x) && std::isfinite(offset.y))
    pieces_.push_back({offset + Vec2{-hx, -hy}, offset + Vec2{hx, -hy}, offset + Vec2{hx, hy},
                       offset + Vec2{-hx, hy}});
  Rebuild();
}

void PhysicsShape::SetCircle(float radius, Vec2 offset) {
  kind_ = Kind::Circle;
  pieces_.clear();
  circleCenter_ = offset;
  // The radius is stored unchecked; Rebuild judges it after scaling.
  circleRadius_ = radius;
  Rebuild();
}

void PhysicsShape::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  // Recreated rather than flipped in place, so touching contacts end and begin cleanly.
  Rebuild();
}

void PhysicsShape::SetLayer(int layer) {
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  // Refilter makes Box2D ask the contact filter again; otherwise existing contacts would keep the
  // answer given for the old layer.
  for (b2Fixture* f : fixtures_) f->Refilter();
}

void PhysicsShape::SetFriction(float friction) {
  if (!std::isfinite(friction)) return;
  friction_ = std::max(friction, 0.0f);
  // Contacts that already exist keep the friction mixed when they began; new ones use this value.
  for (b2Fixture* f : fixtures_) f->SetFriction(friction_);
}

void PhysicsShape::SetBounciness(float bounciness) {
  if (!std::isfinite(bounciness)) return;
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness_);
}

void PhysicsShape::Attach(PhysicsBody* body, const Affine2& colliderToBody) {
  if (body == body_ && colliderToBody == toBody_) return;
  if (body != body_) {
    // The fixtures belong to the old body, so they must go while body_ still points to it.
    DestroyFixtures();
    if (body_) {
      auto& list = body_->shapes_;
      // A shape is in a body's list exactly while body_ points to that body, so the search finds
      // it.
      list.erase(std::find(list.begin(), list.end(), this));
    }
    body_ = body;
    if (body_) body_->shapes_.push_back(this);
  }
  toBody_ = colliderToBody;
  Rebuild();
}

bool PhysicsShape::TestPoint(Vec2 worldPoint) const {
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint({worldPoint.x, worldPoint.y})) return true;
  return false;
}

void PhysicsShape::Detach() {
  if (!body_) return;
  DestroyFixtures();
  auto& list = body_->shapes_;
  list.erase(std::find(list.begin(), list.end(), this));
  body_ = nullptr;
}

void PhysicsShape::DestroyFixtures() {
  if (!body_ || fixtures_.empty()) return;
  for (b2Fixture* f : fixtures_) body_->body_->DestroyFixture(f);
  fixtures_.clear();
  body_->massDirty_ = true;
}

void PhysicsShape::AddFixture(const void* b2shape) {
  b2FixtureDef def;
  // CreateFixture clones the shape, which is why callers can pass one from their stack.
  def.shape = static_cast<const b2Shape*>(b2shape);
  def.density = 0.0f;  // the body's mass is ours, set after every change
  def.friction = friction_;
  def.restitution = bounciness_;
  def.isSensor = trigger_;
  // Layers are filtered by the world's contact filter, not by Box2D's 16 category bits.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixtures_.push_back(body_->body_->CreateFixture(&def));
}

void PhysicsShape::Rebuild() {
  if (!body_) return;
  DestroyFixtures();
  body_->massDirty_ = true;
  const Affine2& m = toBody_;
  if (kind_ == Kind::Circle) {
    // A circle stays round: it takes the larger of the two axis scales.
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    // A map that scales x by 2 and y by 3 turns radius 0.5 into 1.5.
    float radius = circleRadius_ * std::max(sx, sy);
    Vec2 center = m.Apply(circleCenter_);
    // Written as a negation so that a NaN radius fails too. The old fixtures are already gone, so
    // the shape stays attached but has none.
    if (!(radius > b2_linearSlop) || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y))
      return;
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p.Set(center.x, center.y);
    AddFixture(&circle);
    return;
  }
  for (const auto& piece : pieces_) {
    scratch_.clear();
    for (Vec2 p : piece) scratch_.push_back(m.Apply(p));
    // Scaling can flatten a piece; such a piece is skipped and the others still get fixtures.
    if (!CleanConvexPiece(scratch_, b2_linearSlop)) continue;
    b2Vec2 verts[b2_maxPolygonVertices];
    int count = static_cast<int>(scratch_.size());
    // verts has room for b2_maxPolygonVertices points, so this copy relies on pieces staying
    // within that count.
    for (int i = 0; i < count; ++i) verts[i].Set(scratch_[i].x, scratch_[i].y);
    b2PolygonShape polygon;
    polygon.Set(verts, count);
    AddFixture(&polygon);
  }
}

}  // namespace apsis::engine::physics
