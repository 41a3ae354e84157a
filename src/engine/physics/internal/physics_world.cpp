/*
 * Owns the Box2D world with its bodies and shapes, and advances it in sub-steps. Bodies live in a
 * dense array and know their index, while shapes live in reusable slots reached through ids that
 * carry a generation. The contact recorder serves as both listener and filter and is given the
 * address of the collides_ table, so a changed rule needs only a refilter of the fixtures
 * concerned. Step settles masses, chooses the sub-step count and runs the solver between BeginStep
 * and EndStep.
 */
#include "engine/physics/internal/physics_world.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/contact_recorder.hpp"

namespace apsis::engine::physics {
namespace {

// The low half of an id is the slot plus one and the high half its generation, so slot 0 in
// generation 1 is 0x100000001. Id 0 wraps to slot 0xFFFFFFFF, which FindShape rejects.
uint32_t SlotOf(ShapeId id) { return static_cast<uint32_t>(id & 0xFFFFFFFFu) - 1u; }
uint32_t GenerationOf(ShapeId id) { return static_cast<uint32_t>(id >> 32); }

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
  collides_.fill(0xFFFFFFFFu);
  recorder_ = std::make_unique<ContactRecorder>(&collides_);
  world_->SetContactListener(recorder_.get());
  world_->SetContactFilter(recorder_.get());
  // Forces have to last through all sub-steps of one Step, which clears them itself at the end.
  // With automatic clearing they would act during the first sub-step only.
  world_->SetAutoClearForces(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Shapes first: their fixtures belong to bodies that are about to go.
  for (PhysicsShape* shape : shapeSlots_) {
    if (!shape) continue;
    // With fixtures_ and body_ cleared, the shape's destructor finds nothing to detach.
    shape->fixtures_.clear();
    shape->body_ = nullptr;
    delete shape;
  }
  for (PhysicsBody* body : bodies_) delete body;
  world_->SetContactListener(nullptr);
  world_.reset();
}

PhysicsBody* PhysicsWorld::CreateBody(BodyType type, Vec2 position, float rotationDegrees) {
  b2BodyDef def;
  def.type = type == BodyType::Dynamic     ? b2_dynamicBody
             : type == BodyType::Kinematic ? b2_kinematicBody
                                           : b2_staticBody;
  // A non-finite position or angle is ignored, leaving Box2D's default of zero.
  if (std::isfinite(position.x) && std::isfinite(position.y)) def.position.Set(position.x, position.y);
  if (std::isfinite(rotationDegrees)) def.angle = rotationDegrees * (b2_pi / 180.0f);
  b2Body* b = world_->CreateBody(&def);
  auto* body = new PhysicsBody(this, b, type);
  b->GetUserData().pointer = reinterpret_cast<uintptr_t>(body);
  body->index_ = bodies_.size();
  bodies_.push_back(body);
  return body;
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
  if (!body) return;
  while (!body->shapes_.empty()) body->shapes_.back()->Detach();
  // The shapes must be off by now, because Detach destroys their fixtures through this b2Body.
  world_->DestroyBody(body->body_);
  PhysicsBody* last = bodies_.back();
  // The last body fills the gap, so removal takes constant time but changes the order: removing A
  // from A, B, C leaves C, B. Its index_ has to follow.
  bodies_[body->index_] = last;
  last->index_ = body->index_;
  bodies_.pop_back();
  delete body;
}

PhysicsShape* PhysicsWorld::CreateShape() {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(shapeSlots_.size());
    shapeSlots_.push_back(nullptr);
    shapeGenerations_.push_back(0);
  }
  // The generation rises each time a slot is handed out, so slot 0 gives 0x100000001 first and
  // 0x200000001 next, and the older id no longer matches.
  ShapeId id = (static_cast<ShapeId>(++shapeGenerations_[slot]) << 32) | (slot + 1u);
  auto* shape = new PhysicsShape(this, id);
  shapeSlots_[slot] = shape;
  return shape;
}

void PhysicsWorld::DestroyShape(PhysicsShape* shape) {
  if (!shape) return;
  uint32_t slot = SlotOf(shape->Id());
  // The generation stays as it is until the slot is reused; meanwhile the null entry makes
  // FindShape return null for the old id.
  shapeSlots_[slot] = nullptr;
  freeSlots_.push_back(slot);
  delete shape;
}

PhysicsShape* PhysicsWorld::FindShape(ShapeId id) const {
  uint32_t slot = SlotOf(id);
  if (id == 0 || slot >= shapeSlots_.size() || shapeGenerations_[slot] != GenerationOf(id)) return nullptr;
  return shapeSlots_[slot];
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  if (GetLayerCollision(layerA, layerB) == collide) return;
  if (collide) {
    // Both rows are written to keep the table symmetric, as either layer may be the one looked up.
    collides_[layerA] |= 1u << layerB;
    collides_[layerB] |= 1u << layerA;
  } else {
    collides_[layerA] &= ~(1u << layerB);
    collides_[layerB] &= ~(1u << layerA);
  }
  for (PhysicsShape* shape : shapeSlots_) {
    if (!shape || (shape->layer_ != layerA && shape->layer_ != layerB)) continue;
    for (b2Fixture* f : shape->fixtures_) f->Refilter();
  }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
  return (collides_[layerA] >> layerB) & 1u;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? collides_[layer] : 0u;
}

int PhysicsWorld::SubStepCount(float dt) const {
  float fastest = 0.0f, fastestTurn = 0.0f;
  for (const PhysicsBody* body : bodies_) {
    const b2Body* b = body->body_;
    // Static, sleeping and disabled bodies do not move in the step, so their speeds must not raise
    // the count.
    if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
    fastest = std::max(fastest, b->GetLinearVelocity().LengthSquared());
    fastestTurn = std::max(fastestTurn, std::abs(b->GetAngularVelocity()));
  }
  // At 310 m/s and a dt of 0.02 a body covers 6.2 m; divided by 1.5 that is about 4.13, rounded up
  // to 5 sub-steps.
  float byTranslation = std::sqrt(fastest) * dt / kSubStepTranslation;
  // The rotation budget is 72 degrees per sub-step, below Box2D's quarter-turn clamp.
  float byRotation = fastestTurn * dt / (0.4f * b2_pi);
  float needed = std::ceil(std::max(byTranslation, byRotation));
  // Also catches NaN and infinite speeds.
  if (!(needed < static_cast<float>(kMaxSubSteps))) return kMaxSubSteps;
  return std::max(1, static_cast<int>(needed));
}

void PhysicsWorld::Step(float dt) {
  recorder_->BeginStep();
  // The negated test also catches NaN. BeginStep and EndStep still run as a pair when dt is
  // rejected.
  if (!(dt > 0.0f) || !std::isfinite(dt)) {
    lastSubSteps_ = 0;
    recorder_->EndStep();
    return;
  }
  // Fixture changes only mark the mass as dirty, so it has to be settled before the solver uses
  // it.
  for (const PhysicsBody* body : bodies_) body->EnsureMass();
  int n = SubStepCount(dt);
  float h = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) world_->Step(h, kVelocityIterations, kPositionIterations);
  world_->ClearForces();
  lastSubSteps_ = n;
  recorder_->EndStep();
}

void PhysicsWorld::SetSleepingAllowed(bool allowed) { world_->SetAllowSleeping(allowed); }

std::span<const ContactEvent> PhysicsWorld::Events() const { return recorder_->Events(); }

}  // namespace apsis::engine::physics
