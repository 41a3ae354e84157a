/*
 * Turns Box2D's contact callbacks into a flat list of events for one physics step. BeginStep
 * empties the list and the set of seen contacts, the callbacks fill both while the world steps,
 * and EndStep adds the stay events of triggers. The set keeps a contact from being recorded twice
 * in a step, also when the step runs several sub-steps. The list of touching triggers outlives the
 * step, because Box2D does not repeat a callback for a sensor pair that goes on touching.
 */
#include "engine/physics/internal/contact_recorder.hpp"

#include <algorithm>
#include <bit>

#include "engine/physics/internal/physics_shape.hpp"

namespace apsis::engine::physics {
namespace {

// Marks a slot whose contact has ended. Contacts are aligned objects, so none can have address 1.
const b2Contact* const kForgotten = reinterpret_cast<const b2Contact*>(uintptr_t{1});

PhysicsShape* ShapeOf(const b2Fixture* f) {
  return reinterpret_cast<PhysicsShape*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

bool IsTrigger(const b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }

}  // namespace

void ContactRecorder::BeginStep() {
  events_.clear();
  // The table keeps its size, so later steps reuse its memory.
  std::fill(seen_.begin(), seen_.end(), nullptr);
  seenCount_ = 0;
  inStep_ = true;
}

void ContactRecorder::EndStep() {
  for (b2Contact* c : touchingTriggers_)
    if (!Seen(c)) Record(ContactEvent::Kind::TriggerStay, c);
  inStep_ = false;
}

bool ContactRecorder::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  int la = ShapeOf(a)->GetLayer(), lb = ShapeOf(b)->GetLayer();
  // Row la holds one bit per layer: layers 2 and 5 test bit 5 of entry 2. Only the row of a is
  // read, so the table must be symmetric for the fixture order not to matter.
  return ((*collides_)[la] >> lb) & 1u;
}

void ContactRecorder::BeginContact(b2Contact* contact) {
  if (IsTrigger(contact)) {
    // Remembered outside a step too, since EndStep finds continuing sensor pairs only through this
    // list.
    touchingTriggers_.push_back(contact);
    if (inStep_) Record(ContactEvent::Kind::TriggerBegin, contact);
  } else if (inStep_) {
    Record(ContactEvent::Kind::Begin, contact);
  }
  // Keeps PreSolve and EndStep from adding a stay event in the step that recorded the begin.
  MarkSeen(contact);
}

void ContactRecorder::EndContact(b2Contact* contact) {
  if (IsTrigger(contact)) {
    auto it = std::find(touchingTriggers_.begin(), touchingTriggers_.end(), contact);
    if (it != touchingTriggers_.end()) {
      *it = touchingTriggers_.back();
      // Overwriting with the last entry avoids shifting the list, at the price of its order.
      touchingTriggers_.pop_back();
    }
  }
  // The address may be reused by a new contact later in the same step.
  Forget(contact);
}

void ContactRecorder::PreSolve(b2Contact* contact, const b2Manifold*) {
  if (Seen(contact)) return;
  Record(ContactEvent::Kind::Stay, contact);
  MarkSeen(contact);
}

void ContactRecorder::Record(ContactEvent::Kind kind, b2Contact* contact) {
  ContactEvent& e = events_.emplace_back();
  e.kind = kind;
  const b2Fixture* fa = contact->GetFixtureA();
  const b2Fixture* fb = contact->GetFixtureB();
  e.shapeA = ShapeOf(fa)->Id();
  e.shapeB = ShapeOf(fb)->Id();
  const b2Body* ba = fa->GetBody();
  const b2Body* bb = fb->GetBody();
  b2Vec2 point;
  if (kind == ContactEvent::Kind::Begin || kind == ContactEvent::Kind::Stay) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = {wm.points[i].x, wm.points[i].y};
    e.normal = {wm.normal.x, wm.normal.y};
    point = e.pointCount > 0 ? wm.points[0] : 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
  } else {
    // Box2D computes no manifold for sensors, so the midpoint between the two box centres stands
    // in for the contact point.
    point = 0.5f * (fa->GetAABB(0).GetCenter() + fb->GetAABB(0).GetCenter());
  }
  b2Vec2 rel = bb->GetLinearVelocityFromWorldPoint(point) - ba->GetLinearVelocityFromWorldPoint(point);
  e.relativeVelocity = {rel.x, rel.y};
}

size_t ContactRecorder::Slot(const b2Contact* contact) const {
  auto h = reinterpret_cast<uintptr_t>(contact);
  h ^= h >> 17;
  h *= 0x9E3779B97F4A7C15ull;
  // The mask replaces a modulo, which is valid because Grow only makes power-of-two sizes.
  return static_cast<size_t>(h >> 20) & (seen_.size() - 1);
}

bool ContactRecorder::Seen(const b2Contact* contact) const {
  if (seen_.empty()) return false;
  for (size_t i = Slot(contact);; i = (i + 1) & (seen_.size() - 1)) {
    if (seen_[i] == contact) return true;
    if (seen_[i] == nullptr) return false;
  }
}

void ContactRecorder::MarkSeen(const b2Contact* contact) {
  // At least half the slots stay null, which is what ends the probe loops. With 64 slots, the 33rd
  // entry triggers growth.
  if ((seenCount_ + 1) * 2 > seen_.size()) Grow();
  size_t i = Slot(contact);
  while (seen_[i] != nullptr && seen_[i] != contact) i = (i + 1) & (seen_.size() - 1);
  if (seen_[i] == nullptr) ++seenCount_;
  seen_[i] = contact;
}

void ContactRecorder::Forget(const b2Contact* contact) {
  if (seen_.empty()) return;
  for (size_t i = Slot(contact);; i = (i + 1) & (seen_.size() - 1)) {
    if (seen_[i] == nullptr) return;
    if (seen_[i] == contact) {
      // Writing null here would cut the probe chain and hide contacts stored further along.
      // seenCount_ is left alone because the slot remains occupied.
      seen_[i] = kForgotten;
      return;
    }
  }
}

void ContactRecorder::Grow() {
  std::vector<const b2Contact*> old = std::move(seen_);
  // A first call gives 64 slots; growing at 32 entries gives bit_ceil(132) = 256. Forgotten
  // markers are not carried over.
  seen_.assign(std::max<size_t>(64, std::bit_ceil((seenCount_ + 1) * 4)), nullptr);
  seenCount_ = 0;
  for (const b2Contact* c : old)
    if (c != nullptr && c != kForgotten) MarkSeen(c);
}

}  // namespace apsis::engine::physics
