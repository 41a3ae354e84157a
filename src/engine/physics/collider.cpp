/*
 * Keeps a collider's fields and its physics shape in step. Awake creates the shape and copies the
 * fields into it; from then on the setters store a value and pass it on, with outline changes
 * going through the subclass's BuildOutline. Enabling and disabling add the collider to the
 * physics system and remove it, and OnDestroy gives the shape back.
 */
#include "engine/physics/collider.hpp"

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/physics/physics_system.hpp"

namespace apsis::engine {

void Collider::SetTrigger(bool trigger) {
  isTrigger = trigger;
  // Before Awake there is no shape; the stored value is applied when it is created.
  if (shape_) shape_->SetTrigger(trigger);
}

void Collider::SetFriction(float value) {
  friction = value;
  if (shape_) shape_->SetFriction(value);
}

void Collider::SetBounciness(float value) {
  bounciness = value;
  if (shape_) shape_->SetBounciness(value);
}

void Collider::SetOffset(Vec2 newOffset) {
  offset = newOffset;
  OutlineChanged();
}

bool Collider::OverlapPoint(Vec2 worldPoint) const {
  if (system_) system_->Sync();
  return shape_ && shape_->TestPoint(worldPoint);
}

void Collider::OutlineChanged() {
  if (shape_) BuildOutline(*shape_);
}

void Collider::Awake() {
  system_ = &PhysicsSystem::Of(engine());
  shape_ = system_->world().CreateShape();
  // Leads from a shape back to its collider.
  shape_->userData = this;
  shape_->SetTrigger(isTrigger);
  shape_->SetFriction(friction);
  shape_->SetBounciness(bounciness);
  BuildOutline(*shape_);
}

void Collider::OnEnable() {
  // OnDisable detached the shape, so it must be placed anew.
  placementDirty_ = true;
  system_->Add(this);
}

void Collider::OnDisable() {
  shape_->Detach();
  attached_ = nullptr;
  system_->Remove(this);
}

void Collider::OnDestroy() {
  system_->world().DestroyShape(shape_);
  // Cleared so that later setter calls skip the destroyed shape.
  shape_ = nullptr;
  if (ownBody_) system_->world().DestroyBody(ownBody_);
  ownBody_ = nullptr;
}

void PolygonCollider::SetPaths(std::vector<std::vector<Vec2>> newPaths) {
  paths = std::move(newPaths);
  OutlineChanged();
}

void PolygonCollider::SetPath(size_t index, std::vector<Vec2> path) {
  // Skipped indices become empty paths: setting path 2 of none leaves 0 and 1 empty.
  if (index >= paths.size()) paths.resize(index + 1);
  paths[index] = std::move(path);
  OutlineChanged();
}

void PolygonCollider::BuildOutline(physics::PhysicsShape& shape) const { shape.SetPolygon(paths, offset); }

void BoxCollider::SetSize(Vec2 newSize) {
  size = newSize;
  OutlineChanged();
}

void BoxCollider::BuildOutline(physics::PhysicsShape& shape) const { shape.SetBox(size, offset); }

void CircleCollider::SetRadius(float newRadius) {
  radius = newRadius;
  OutlineChanged();
}

void CircleCollider::BuildOutline(physics::PhysicsShape& shape) const { shape.SetCircle(radius, offset); }

}  // namespace apsis::engine
