/*
 * Wraps a Box2D body, converting between degrees and radians, and makes it behave with the mass
 * and centre that were set instead of those Box2D derives from fixtures. Setters of mass, centre,
 * type and enabled state only mark the mass as dirty. ApplyMass later rebuilds mass, centre and
 * inertia from the solid shapes, triggered through EnsureMass by operations that depend on them.
 * Vectors and angles that are not finite are ignored by the setters and force methods, so they
 * never reach the solver.
 */
#include "engine/physics/internal/physics_body.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/internal/physics_world.hpp"

namespace apsis::engine::physics {
namespace {

constexpr float kDegToRad = static_cast<float>(std::numbers::pi / 180.0);
constexpr float kRadToDeg = static_cast<float>(180.0 / std::numbers::pi);
constexpr float kMinMass = 1e-4f;

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType ToBox2d(BodyType type) {
  switch (type) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    case BodyType::Dynamic: break;
  }
  // Any value outside the enum ends up dynamic too.
  return b2_dynamicBody;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

PhysicsBody::PhysicsBody(PhysicsWorld* world, b2Body* body, BodyType type)
    : world_(world), body_(body), type_(type) {}

void PhysicsBody::SetType(BodyType type) {
  if (type == type_) return;
  type_ = type;
  body_->SetType(ToBox2d(type));
  // Box2D recomputes the mass from the fixtures on a type change, which discards the mass set
  // here.
  massDirty_ = true;
}

bool PhysicsBody::IsEnabled() const { return body_->IsEnabled(); }

void PhysicsBody::SetEnabled(bool enabled) {
  if (enabled == body_->IsEnabled()) return;
  body_->SetEnabled(enabled);
  massDirty_ = true;
}

void PhysicsBody::SetMass(float mass) {
  if (!std::isfinite(mass)) return;
  // Zero and negative masses become 0.0001, since Box2D would turn a dynamic body's non-positive
  // mass into 1.
  mass_ = std::max(mass, kMinMass);
  massDirty_ = true;
}

Vec2 PhysicsBody::GetCenterOfMass() const {
  // shapeCenter_ is only current after ApplyMass has run.
  EnsureMass();
  return centerOfMassSet_ ? centerOfMass_ : shapeCenter_;
}

void PhysicsBody::SetCenterOfMass(Vec2 localCenter) {
  if (!Finite(localCenter)) return;
  centerOfMass_ = localCenter;
  centerOfMassSet_ = true;
  massDirty_ = true;
}

void PhysicsBody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  massDirty_ = true;
}

float PhysicsBody::GetInertia() const {
  EnsureMass();
  // Box2D reports inertia about the body's origin. Subtracting m·|c|² moves it to the centre of
  // mass: mass 2 with centre (3, 0) takes off 18.
  return body_->GetInertia() - mass_ * b2Dot(body_->GetLocalCenter(), body_->GetLocalCenter());
}

void PhysicsBody::ApplyMass() const {
  massDirty_ = false;
  // Shapes count with unit density: their mass distribution gives the inertia's shape.
  double shapeMass = 0.0, cx = 0.0, cy = 0.0, inertiaAtOrigin = 0.0;
  for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    // Sensors detect overlap but add no weight or inertia.
    if (f->IsSensor()) continue;
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    shapeMass += md.mass;
    cx += static_cast<double>(md.mass) * md.center.x;
    cy += static_cast<double>(md.mass) * md.center.y;
    // Box2D gives each shape's inertia about the body's origin, so the values can simply be added.
    inertiaAtOrigin += md.I;
  }
  double m = mass_;
  double sx = 0.0, sy = 0.0, inertiaAtShapes;
  if (shapeMass > 0.0) {
    sx = cx / shapeMass;
    sy = cy / shapeMass;
    // Moves the inertia from the origin to the shapes' own centre; the clamp catches small
    // negative results of rounding.
    double own = std::max(0.0, inertiaAtOrigin - shapeMass * (sx * sx + sy * sy));
    // Scales from unit density to the set mass: a unit square has 1/6, so mass 3 gives 0.5.
    inertiaAtShapes = own * (m / shapeMass);
  } else {
    // No solid shape: turn like a unit square of the set mass.
    inertiaAtShapes = m / 6.0;
  }
  shapeCenter_ = {static_cast<float>(sx), static_cast<float>(sy)};
  // Box2D takes mass data for dynamic bodies only. shapeCenter_ is stored before this, so the
  // centre can be read for the other types as well.
  if (type_ != BodyType::Dynamic) return;
  Vec2 center = centerOfMassSet_ ? centerOfMass_ : shapeCenter_;
  double dx = center.x - sx, dy = center.y - sy;
  // Adds the cost of turning about a centre away from the shapes. Mass 2, own inertia 0.5 and an
  // offset of 3 give 0.5 + 18 = 18.5.
  double atCenter = inertiaAtShapes + m * (dx * dx + dy * dy);
  b2MassData md;
  md.mass = mass_;
  md.center = B(center);
  // SetMassData expects inertia about the origin, so the centre's distance is added once more:
  // with the centre at (3, 0), 18.5 becomes 36.5.
  md.I = static_cast<float>(atCenter + m * (double(center.x) * center.x + double(center.y) * center.y));
  body_->SetMassData(&md);
}

Vec2 PhysicsBody::GetPosition() const { return V(body_->GetPosition()); }

float PhysicsBody::GetRotation() const { return body_->GetAngle() * kRadToDeg; }

void PhysicsBody::SetPosition(Vec2 position) {
  if (!Finite(position)) return;
  body_->SetTransform(B(position), body_->GetAngle());
  if (type_ != BodyType::Static) body_->SetAwake(true);
}

void PhysicsBody::SetRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  body_->SetTransform(body_->GetPosition(), degrees * kDegToRad);
  if (type_ != BodyType::Static) body_->SetAwake(true);
}

void PhysicsBody::SetTransform(Vec2 position, float degrees) {
  if (!Finite(position) || !std::isfinite(degrees)) return;
  body_->SetTransform(B(position), degrees * kDegToRad);
  // A teleported body must not hang where it was put because it had fallen asleep.
  if (type_ != BodyType::Static) body_->SetAwake(true);
}

Vec2 PhysicsBody::GetWorldCenterOfMass() const {
  EnsureMass();
  // Box2D keeps a mass centre for dynamic bodies only; for the others the local centre is
  // transformed by hand.
  if (type_ == BodyType::Dynamic) return V(body_->GetWorldCenter());
  return GetWorldPoint(GetCenterOfMass());
}

Vec2 PhysicsBody::GetWorldPoint(Vec2 localPoint) const { return V(body_->GetWorldPoint(B(localPoint))); }

Vec2 PhysicsBody::GetLocalPoint(Vec2 worldPoint) const { return V(body_->GetLocalPoint(B(worldPoint))); }

Vec2 PhysicsBody::GetVelocity() const {
  // Box2D's velocity is that of the mass centre, and moving the centre of a spinning body changes
  // it. Pending mass is therefore applied before reading.
  EnsureMass();
  return V(body_->GetLinearVelocity());
}

void PhysicsBody::SetVelocity(Vec2 velocity) {
  if (!Finite(velocity)) return;
  // Applied first, as a later mass update could shift the velocity just set.
  EnsureMass();
  body_->SetLinearVelocity(B(velocity));
}

float PhysicsBody::GetAngularVelocity() const { return body_->GetAngularVelocity() * kRadToDeg; }

void PhysicsBody::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) return;
  // If the mass were applied afterwards, the new spin would be used to shift the linear velocity.
  EnsureMass();
  body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

Vec2 PhysicsBody::GetPointVelocity(Vec2 worldPoint) const {
  EnsureMass();
  return V(body_->GetLinearVelocityFromWorldPoint(B(worldPoint)));
}

void PhysicsBody::AddForce(Vec2 force) {
  if (!Finite(force)) return;
  // A force through the centre has no torque arm and is divided by the mass during the step, so a
  // pending mass change can wait.
  body_->ApplyForceToCenter(B(force), true);
}

void PhysicsBody::AddForceAtPosition(Vec2 force, Vec2 worldPoint) {
  if (!Finite(force) || !Finite(worldPoint)) return;
  EnsureMass();  // the torque arm is taken from the centre of mass now
  body_->ApplyForce(B(force), B(worldPoint), true);
}

void PhysicsBody::AddTorque(float torque) {
  if (!std::isfinite(torque)) return;
  body_->ApplyTorque(torque, true);
}

void PhysicsBody::AddImpulse(Vec2 impulse) {
  if (!Finite(impulse)) return;
  // The velocity changes at once by impulse over mass, so the mass must be current: an impulse of
  // 6 on mass 2 adds 3.
  EnsureMass();
  body_->ApplyLinearImpulseToCenter(B(impulse), true);
}

void PhysicsBody::AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint) {
  if (!Finite(impulse) || !Finite(worldPoint)) return;
  // Besides the mass, the spin gained here depends on the inertia and the arm from the centre.
  EnsureMass();
  body_->ApplyLinearImpulse(B(impulse), B(worldPoint), true);
}

void PhysicsBody::SetLinearDamping(float damping) {
  // Negative damping would speed the body up, so it is raised to 0.
  if (std::isfinite(damping)) body_->SetLinearDamping(std::max(damping, 0.0f));
}

void PhysicsBody::SetAngularDamping(float damping) {
  if (std::isfinite(damping)) body_->SetAngularDamping(std::max(damping, 0.0f));
}

bool PhysicsBody::IsAwake() const { return body_->IsAwake(); }

void PhysicsBody::WakeUp() {
  if (type_ != BodyType::Static) body_->SetAwake(true);
}

}  // namespace apsis::engine::physics
