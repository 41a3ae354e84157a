/*
 * Links the node tree to the physics world in both directions. Sync carries node changes into
 * bodies and shapes, PhysicsStep advances the world and writes the poses of awake, non-static
 * bodies back, and AfterPhysicsStep delivers the recorded contacts to listeners. Version stamps
 * let Sync skip what has not changed, while topologyDirty_ forces every collider to look for its
 * body again. The queries call Sync first, so they see node changes made since the last step.
 */
#include "engine/physics/physics_system.hpp"

#include "engine/engine.hpp"
#include "engine/handle.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace apsis::engine {
namespace {

using physics::Affine2;
using Kind = physics::ContactEvent::Kind;

Affine2 LocalAffine(const Node* n) {
  Vec3 p = n->localPosition(), s = n->localScale();
  return Affine2::FromTRS(p.xy(), n->localRotation(), s.xy());
}

// The nearest live body on the node or above it.
Rigidbody* FindBody(Node* n) {
  // The search starts at the node itself, so a body there wins over one higher up. Inactive bodies
  // are passed over and the search continues above them.
  for (; n; n = n->parent()) {
    for (const auto& c : n->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb && rb->isActiveAndEnabled() && rb->body()) return rb;
    }
  }
  return nullptr;
}

bool ChangedSince(const Node* from, const Node* stop, uint64_t stamp) {
  // The stop node is left out: its own movement carries the body along and does not shift
  // colliders relative to it. With a null stop the walk runs to the root.
  for (const Node* n = from; n && n != stop; n = n->parent())
    if (n->transformVersion() > stamp) return true;
  return false;
}

}  // namespace

PhysicsSystem::PhysicsSystem() {
  layers::Register("Scaled Space");
  layers::Register("Celestial Body");
  layers::Register("Parts");
  int hitbox = layers::Register("Part Hitbox");
  // A negative index from Register skips the loop, leaving the collision rules untouched.
  for (int layer = 0; layer < kMaxLayers && hitbox >= 0; ++layer) world_.SetLayerCollision(hitbox, layer, false);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(Engine& engine) {
  if (auto* system = engine.GetSystem<PhysicsSystem>()) return *system;
  return engine.AddSystem<PhysicsSystem>();
}

void PhysicsSystem::Add(Rigidbody* body) {
  body->index_ = bodies_.size();
  bodies_.push_back(body);
  // Zero makes any higher hierarchy version count as a change at the next Sync.
  body->subtreeStamp_ = 0;
  topologyDirty_ = true;
}

void PhysicsSystem::Remove(Rigidbody* body) {
  // A body that is not listed under its own index is ignored, so removing it twice does no harm to
  // the array.
  if (body->index_ >= bodies_.size() || bodies_[body->index_] != body) return;
  bodies_[body->index_] = bodies_.back();
  bodies_[body->index_]->index_ = body->index_;
  bodies_.pop_back();
  topologyDirty_ = true;
}

void PhysicsSystem::Add(Collider* collider) {
  collider->index_ = colliders_.size();
  colliders_.push_back(collider);
  // Only the new collider needs placing, so it is queued instead of marking the whole topology
  // dirty.
  pending_.push_back(collider);
}

void PhysicsSystem::Remove(Collider* collider) {
  if (collider->index_ >= colliders_.size() || colliders_[collider->index_] != collider) return;
  colliders_[collider->index_] = colliders_.back();
  colliders_[collider->index_]->index_ = collider->index_;
  colliders_.pop_back();
  // Sync dereferences the entries of both lists, so a removed collider must not remain in either.
  std::erase(loose_, collider);
  std::erase(pending_, collider);
}

void PhysicsSystem::OnNodeParentChanged(Node& node) {
  // Only moves that carry colliders or bodies change who belongs to which body.
  if (!topologyDirty_ && (node.GetComponentInChildren<Collider>(true) || node.GetComponentInChildren<Rigidbody>(true)))
    topologyDirty_ = true;
}

void PhysicsSystem::Place(Collider* c) {
  Node* n = c->node();
  Rigidbody* rb = FindBody(n);
  if (rb) {
    // Relative to the body from local transforms alone, so the map does not pick up
    // rounding from where the body happens to be.
    Affine2 m;
    // Each parent's transform is multiplied on the left, giving a map from the collider's space to
    // that of the body's node. The body's own node is excluded, and only its scale is added below,
    // since a Box2D body holds position and rotation but no scale. A child at x = 2 under a body
    // scaled by 3 lands at x = 6.
    for (const Node* x = n; x && x != rb->node(); x = x->parent()) m = LocalAffine(x) * m;
    Vec3 bodyScale = rb->node()->localScale();
    m = Affine2::FromTRS({}, 0, bodyScale.xy()) * m;
    c->shape_->Attach(rb->body(), m);
    if (c->ownBody_) {
      // Attach has already moved the shape to the rigid body, so the private static body is empty
      // when it goes.
      world_.DestroyBody(c->ownBody_);
      c->ownBody_ = nullptr;
    }
  } else {
    const Affine& w = n->worldMatrix();
    Vec2 position = w.t.xy();
    float rotation = w.RotationDeg();
    if (!c->ownBody_) {
      // A collider without a rigid body gets a static body of its own, kept for later placements.
      c->ownBody_ = world_.CreateBody(physics::BodyType::Static, position, rotation);
    } else if (c->ownBody_->GetPosition() != position || c->ownBody_->GetRotation() != rotation) {
      c->ownBody_->SetTransform(position, rotation);
    }
    // Position and rotation are in the static body already, so the shape's map holds only the
    // world scale.
    c->shape_->Attach(c->ownBody_, Affine2::FromTRS({}, 0, w.Scale().xy()));
  }
  c->shape_->SetLayer(n->layer());
  c->attached_ = rb;
  c->placementDirty_ = false;
  // Later checks compare transform versions with this stamp; a higher version on the path means
  // the collider must be placed again.
  c->placedStamp_ = n->engine().NextStamp();
}

void PhysicsSystem::Sync() {
  for (Rigidbody* rb : bodies_) {
    // Bodies come first, because Place attaches shapes to what they hold.
    rb->Refresh();
    rb->FollowNode();
  }
  if (topologyDirty_) {
    // Bodies came, went or moved in the tree: every collider looks for its body again.
    loose_.clear();
    // The loop below covers every registered collider, so the queued ones need no separate pass.
    pending_.clear();
    for (Collider* c : colliders_) {
      Place(c);
      if (!c->attached_) loose_.push_back(c);
    }
    topologyDirty_ = false;
  } else {
    for (Collider* c : pending_) {
      Place(c);
      if (!c->attached_) loose_.push_back(c);
    }
    pending_.clear();
    // Only bodies with changes below them are looked into.
    for (Rigidbody* rb : bodies_) {
      // An unchanged hierarchy version means nothing below this body moved, which spares a walk
      // over its shapes.
      if (rb->node()->hierarchyVersion() <= rb->subtreeStamp_) continue;
      const auto& shapes = rb->body()->Shapes();
      for (size_t i = 0; i < shapes.size(); ++i) {
        auto* c = static_cast<Collider*>(shapes[i]->userData);
        // Place leaves the list being walked alone as long as it finds the same body again, since
        // Attach changes membership only when the body differs.
        if (c && (c->placementDirty_ || ChangedSince(c->node(), rb->node(), c->placedStamp_))) Place(c);
      }
    }
    // Loose colliders have no rigid body whose version could rule out a change, so each is checked
    // up to the root.
    for (Collider* c : loose_)
      if (c->placementDirty_ || ChangedSince(c->node(), nullptr, c->placedStamp_)) Place(c);
  }
  // Stamps are taken after all placing, so the changes just handled are not looked into again.
  for (Rigidbody* rb : bodies_) rb->subtreeStamp_ = rb->node()->hierarchyVersion();
}

void PhysicsSystem::PhysicsStep(Engine&, float dt) {
  Sync();
  world_.Step(dt);
  for (Rigidbody* rb : bodies_)
    if (rb->body()->GetType() != physics::BodyType::Static && rb->body()->IsAwake()) rb->WriteNodePose();
}

void PhysicsSystem::AfterPhysicsStep(Engine&) {
  dispatching_ = true;
  // Events are delivered after the world has finished stepping, so handlers can create or destroy
  // bodies without doing so inside the solver.
  for (const physics::ContactEvent& e : world_.Events()) Dispatch(e);
  dispatching_ = false;
}

void PhysicsSystem::Dispatch(const physics::ContactEvent& e) {
  // Events name shapes by id, because a handler of an earlier event may have destroyed one; the
  // lookup then gives null and the event is dropped.
  physics::PhysicsShape* sa = world_.FindShape(e.shapeA);
  physics::PhysicsShape* sb = world_.FindShape(e.shapeB);
  if (!sa || !sb) return;
  auto* ca = static_cast<Collider*>(sa->userData);
  auto* cb = static_cast<Collider*>(sb->userData);
  if (!ca || !cb) return;
  Handle<Collider> ha(ca), hb(cb);
  Collision report;
  report.contactCount = e.pointCount;
  report.points[0] = e.points[0];
  report.points[1] = e.points[1];
  report.point = e.points[0];
  // Box2D's normal runs from A to B; each side hears it pointing towards itself.
  report.normal = -e.normal;
  report.relativeVelocity = e.relativeVelocity;
  Deliver(ca, cb, report, e.kind);
  // The first delivery may have destroyed either collider. Without cb nobody is left to tell, but
  // if only ca is gone, cb still hears the event with a null other collider.
  if (!hb) return;
  report.normal = e.normal;
  report.relativeVelocity = -e.relativeVelocity;
  Deliver(cb, ha.get(), report, e.kind);
}

void PhysicsSystem::Deliver(Collider* self, Collider* other, const Collision& base, Kind kind) {
  Handle<Collider> hs(self), ho(other);
  for (int target = 0; target < 2; ++target) {
    Handle<Rigidbody> hr;
    Node* node = self->node();
    ListenerCache* cache = &self->listeners_;
    if (target == 1) {
      Rigidbody* rb = self->attached_;
      // If the body sits on the collider's own node, the first pass has reached its listeners
      // already, and a second would call them twice.
      if (!rb || rb->node() == self->node()) return;
      hr = rb;
      node = rb->node();
      cache = &rb->listeners_;
    }
    cache->Refresh(*node);
    for (size_t i = 0;; ++i) {
      // Handlers may destroy or deactivate anything: a collider that left the simulation
      // hears no more, and the cache goes with its owner.
      if (!hs || !self->isActiveAndEnabled() || !self->shape_->GetBody()) return;
      if (target == 1 && !hr) return;
      // The size is read again on each round, after the checks above have shown that the cache's
      // owner is still there.
      if (i >= cache->items.size()) break;
      Component* component = cache->items[i].first.get();
      CollisionListener* listener = cache->items[i].second;
      if (!component || !component->isActiveAndEnabled()) continue;
      // The report is filled anew for each listener, because an earlier handler may have destroyed
      // the other collider or changed which body it belongs to.
      Collision report = base;
      report.collider = self;
      report.rigidbody = self->attached_;
      report.otherCollider = ho.get();
      report.otherRigidbody = report.otherCollider ? report.otherCollider->attached_ : nullptr;
      switch (kind) {
        case Kind::Begin: listener->OnCollisionEnter(report); break;
        case Kind::Stay: listener->OnCollisionStay(report); break;
        case Kind::TriggerBegin: listener->OnTriggerEnter(report); break;
        case Kind::TriggerStay: listener->OnTriggerStay(report); break;
      }
    }
  }
}

void PhysicsSystem::RayCastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                               std::vector<RaycastHit>& hits) {
  Sync();
  hits.clear();
  world_.RayCastAll(origin, direction, distance, layerMask, rayScratch_);
  for (const physics::RayHit& h : rayScratch_) {
    auto* c = static_cast<Collider*>(h.shape->userData);
    // Shapes without a collider in userData are left out; the others keep their order by distance.
    if (!c) continue;
    hits.push_back({c, c->attached_, h.point, h.normal, h.distance});
  }
}

std::optional<RaycastHit> PhysicsSystem::RayCast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  RayCastAll(origin, direction, distance, layerMask, hits);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

Collider* PhysicsSystem::OverlapPoint(Vec2 point, uint32_t layerMask) {
  Sync();
  physics::PhysicsShape* shape = world_.OverlapPoint(point, layerMask);
  // Null means either that nothing was hit or that the shape found has no collider.
  return shape ? static_cast<Collider*>(shape->userData) : nullptr;
}

void PhysicsSystem::OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider*>& colliders) {
  Sync();
  colliders.clear();
  world_.OverlapPointAll(point, layerMask, shapeScratch_);
  for (physics::PhysicsShape* shape : shapeScratch_)
    if (auto* c = static_cast<Collider*>(shape->userData)) colliders.push_back(c);
}

}  // namespace apsis::engine
