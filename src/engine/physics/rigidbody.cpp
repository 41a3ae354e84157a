/*
 * Keeps a component's fields, its simulated body and its node's transform in step. Fields hold the
 * wanted values, and Refresh passes on those that differ from what the body has. Poses travel both
 * ways: pose queries first take in a node moved by something else, teleports write the body's pose
 * back to the node, and version stamps tell the two apart. The body is created at the first
 * OnEnable, kept through OnDisable and destroyed in OnDestroy. Without one, pose calls use the
 * node, while forces and velocities are dropped. Awake has to run before OnEnable, which needs
 * system_.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"

namespace apsis::engine {

void Rigidbody::SetBodyType(BodyType type) {
  // A value outside the enumeration, possible through a cast, leaves the current type in place.
  if (static_cast<int>(type) < 0 || static_cast<int>(type) > 2) return;
  bodyType = type;
  if (body_) Refresh();
}

void Rigidbody::SetMass(float newMass) {
  // NaN is unequal even to itself, so once stored it would make Refresh reapply the mass at every
  // call.
  if (!std::isfinite(newMass)) return;
  mass = newMass;
  if (body_) Refresh();
}

void Rigidbody::SetCenterOfMass(Vec2 localCenter) {
  if (!std::isfinite(localCenter.x) || !std::isfinite(localCenter.y)) return;
  centerOfMass = localCenter;
  if (body_) Refresh();
}

// Needs a body. The type is compared with the body's own and the rest with the values last
// applied, so unchanged fields cause no calls on the body.
void Rigidbody::Refresh() {
  if (bodyType != body_->GetType()) body_->SetType(bodyType);
  if (mass != appliedMass_) {
    body_->SetMass(mass);
    appliedMass_ = mass;
  }
  if (centerOfMass != appliedCenterOfMass_) {
    body_->SetCenterOfMass(centerOfMass);
    appliedCenterOfMass_ = centerOfMass;
  }
  if (linearDamping != appliedLinearDamping_) {
    body_->SetLinearDamping(linearDamping);
    appliedLinearDamping_ = linearDamping;
  }
  if (angularDamping != appliedAngularDamping_) {
    body_->SetAngularDamping(angularDamping);
    appliedAngularDamping_ = angularDamping;
  }
}

Vec2 Rigidbody::GetWorldCenterOfMass() const {
  FollowNode();
  if (body_) return body_->GetWorldCenterOfMass();
  return node()->TransformPoint(Vec3(centerOfMass)).xy();
}

float Rigidbody::GetInertia() const { return body_ ? body_->GetInertia() : 0.0f; }

Vec2 Rigidbody::GetPosition() const {
  FollowNode();
  return body_ ? body_->GetPosition() : node()->worldPosition().xy();
}

float Rigidbody::GetRotation() const {
  FollowNode();
  return body_ ? body_->GetRotation() : node()->worldRotation();
}

void Rigidbody::SetPosition(Vec2 position) {
  if (!body_) {
    // The body is flat, so the node keeps its own z.
    node()->SetWorldPosition(Vec3(position, node()->worldPosition().z));
    return;
  }
  body_->SetPosition(position);
  WriteNodePose();
}

void Rigidbody::SetRotation(float degrees) {
  if (!body_) {
    node()->SetWorldRotation(degrees);
    return;
  }
  // Takes in a position the node was given elsewhere; WriteNodePose would otherwise overwrite it
  // with the body's older one.
  FollowNode();
  body_->SetRotation(degrees);
  WriteNodePose();
}

Vec2 Rigidbody::GetVelocity() const { return body_ ? body_->GetVelocity() : Vec2{}; }

void Rigidbody::SetVelocity(Vec2 velocity) {
  if (body_) body_->SetVelocity(velocity);
}

float Rigidbody::GetAngularVelocity() const { return body_ ? body_->GetAngularVelocity() : 0.0f; }

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  if (body_) body_->SetAngularVelocity(degreesPerSecond);
}

Vec2 Rigidbody::GetPointVelocity(Vec2 worldPoint) const {
  FollowNode();
  return body_ ? body_->GetPointVelocity(worldPoint) : Vec2{};
}

Vec2 Rigidbody::GetRelativePoint(Vec2 localPoint) const {
  FollowNode();
  if (body_) return body_->GetWorldPoint(localPoint);
  return node()->TransformPoint(Vec3(localPoint)).xy();
}

Vec2 Rigidbody::GetPoint(Vec2 worldPoint) const {
  FollowNode();
  if (body_) return body_->GetLocalPoint(worldPoint);
  return node()->InverseTransformPoint(Vec3(worldPoint)).xy();
}

void Rigidbody::AddForce(Vec2 force) {
  if (body_) body_->AddForce(force);
}

void Rigidbody::AddForceAtPosition(Vec2 force, Vec2 worldPoint) {
  FollowNode();
  if (body_) body_->AddForceAtPosition(force, worldPoint);
}

void Rigidbody::AddTorque(float torque) {
  if (body_) body_->AddTorque(torque);
}

void Rigidbody::AddImpulse(Vec2 impulse) {
  if (body_) body_->AddImpulse(impulse);
}

void Rigidbody::AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint) {
  FollowNode();
  if (body_) body_->AddImpulseAtPosition(impulse, worldPoint);
}

bool Rigidbody::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody::WakeUp() {
  if (body_) body_->WakeUp();
}

int Rigidbody::GetContacts(std::span<ContactPoint> out) const {
  if (!body_ || !system_ || out.empty()) return 0;
  auto& found = system_->contactScratch_;
  if (found.size() < out.size()) found.resize(out.size());
  // The shared scratch buffer only grows and can be longer than out, so the span is cut to
  // out.size().
  int n = system_->world().GetContacts(body_, std::span(found.data(), out.size()));
  int total = 0;
  for (int i = 0; i < n; ++i) {
    auto* own = static_cast<Collider*>(found[i].shape->userData);
    auto* other = static_cast<Collider*>(found[i].other->userData);
    ContactPoint& c = out[total++];
    c.collider = own;
    c.otherCollider = other;
    // A shape with no collider behind it still yields an entry: its collider and body are null,
    // but layer, point and normal are filled in.
    c.otherRigidbody = other ? other->attachedRigidbody() : nullptr;
    c.otherLayer = found[i].other->GetLayer();
    c.point = found[i].point;
    c.normal = found[i].normal;
  }
  return total;
}

void Rigidbody::Awake() {
  system_ = &PhysicsSystem::Of(engine());
  // The public field can be written without SetBodyType, so a bad value is caught here, before
  // CreateBody uses it.
  int type = static_cast<int>(bodyType);
  if (type < 0 || type > 2) {
    LogError("Rigidbody on \"{}\": unknown body type {}, made dynamic", node()->Path(), type);
    bodyType = BodyType::Dynamic;
  }
}

void Rigidbody::OnEnable() {
  // A body kept from an earlier enable is reused; ReadNodePose below then brings it to wherever
  // the node has gone meanwhile.
  if (!body_) CreateBody();
  body_->SetEnabled(true);
  ReadNodePose();
  system_->Add(this);
}

void Rigidbody::OnDisable() {
  if (!body_) return;
  // Colliders below fall back to another body or to static bodies of their own.
  for (physics::PhysicsShape* shape : std::vector(body_->Shapes())) {
    if (auto* collider = static_cast<Collider*>(shape->userData)) {
      collider->attached_ = nullptr;
      collider->placementDirty_ = true;
    }
    // The loop walks a copy of the shape list, so a detach that alters the body's own list cannot
    // disturb it.
    shape->Detach();
  }
  body_->SetEnabled(false);
  system_->Remove(this);
}

void Rigidbody::OnDestroy() {
  if (!body_) return;
  system_->world().DestroyBody(body_);
  body_ = nullptr;
}

void Rigidbody::CreateBody() {
  Vec3 p = node()->worldPosition();
  body_ = system_->world().CreateBody(bodyType, p.xy(), node()->worldRotation());
  body_->userData = this;
  // Each value is recorded as applied right after it is set, so the next Refresh sends only later
  // changes.
  body_->SetMass(mass);
  appliedMass_ = mass;
  body_->SetCenterOfMass(centerOfMass);
  appliedCenterOfMass_ = centerOfMass;
  body_->SetLinearDamping(linearDamping);
  appliedLinearDamping_ = linearDamping;
  body_->SetAngularDamping(angularDamping);
  appliedAngularDamping_ = angularDamping;
}

// A changed ancestor moves the node in the world too, so the whole parent chain is checked. With
// poseStamp_ at 40, a parent at version 45 gives true even if the node itself is still at 12.
bool Rigidbody::NodeMovedElsewhere() const {
  for (const Node* n = node(); n; n = n->parent())
    if (n->transformVersion() > poseStamp_) return true;
  return false;
}

void Rigidbody::ReadNodePose() const {
  body_->SetTransform(node()->worldPosition().xy(), node()->worldRotation());
  // The fresh stamp marks the pose just read as known, so FollowNode does not read it again until
  // something moves.
  poseStamp_ = engine().NextStamp();
  // The body node's scale is part of where its colliders sit.
  for (physics::PhysicsShape* shape : body_->Shapes())
    if (auto* c = static_cast<Collider*>(shape->userData)) c->placementDirty_ = true;
}

void Rigidbody::WriteNodePose() {
  Node* n = node();
  // Our own move of the node changes nothing below it: stamps that were current stay so.
  bool subtreeKnown = n->hierarchyVersion() <= subtreeStamp_;
  // Both flags have to be taken before SetLocalPose, which changes the versions they compare.
  bool listenersKnown = n->hierarchyVersion() == listeners_.stamp;
  Vec2 p = body_->GetPosition();
  float rotation = body_->GetRotation();
  Vec3 local = n->localPosition();
  // The body's pose is in world space and is converted to the parent's: a body at 90 degrees under
  // a parent at 30 gives a local rotation of 60. The local z is kept.
  if (Node* parent = n->parent()) {
    Vec3 l = parent->InverseTransformPoint(Vec3(p, 0));
    n->SetLocalPose({l.x, l.y, local.z}, rotation - parent->worldRotation());
  } else {
    n->SetLocalPose({p.x, p.y, local.z}, rotation);
  }
  // Without this, NodeMovedElsewhere would take our own write for an outside move.
  poseStamp_ = n->transformVersion();
  if (subtreeKnown) subtreeStamp_ = n->hierarchyVersion();
  if (listenersKnown) listeners_.stamp = n->hierarchyVersion();
}

}  // namespace apsis::engine
