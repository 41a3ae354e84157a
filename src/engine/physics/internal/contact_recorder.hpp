#pragma once
// Box2D's listener and filter for one world. Inside the step it only records: begin
// events when a pair starts touching, one stay event per touching pair per step (from the
// first sub-step that saw it), each with the relative velocity at the contact point before
// the solver acts. Nothing is allocated once the buffers have grown to the scene's needs.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/internal/contact_event.hpp"

namespace apsis::engine::physics {

class ContactRecorder final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit ContactRecorder(const std::array<uint32_t, 32>* collides) : collides_(collides) {}

  void BeginStep();
  // Adds a stay event for every trigger pair that was already touching and still is.
  void EndStep();
  const std::vector<ContactEvent>& Events() const { return events_; }

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

 private:
  // Contacts seen in this step: an open-addressing set keyed by contact address.
  bool Seen(const b2Contact* contact) const;
  void MarkSeen(const b2Contact* contact);
  void Forget(const b2Contact* contact);
  size_t Slot(const b2Contact* contact) const;
  void Grow();
  void Record(ContactEvent::Kind kind, b2Contact* contact);

  const std::array<uint32_t, 32>* collides_;
  std::vector<ContactEvent> events_;
  std::vector<const b2Contact*> seen_;  // null: empty; kForgotten: ended in this step
  size_t seenCount_ = 0;
  std::vector<b2Contact*> touchingTriggers_;
  bool inStep_ = false;
};

}  // namespace apsis::engine::physics
