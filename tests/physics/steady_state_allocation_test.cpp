// A vessel resting on the ground, stepping with contact reports, allocates nothing once
// its buffers have grown.
#include <gtest/gtest.h>

#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "support/allocation_counter.hpp"

namespace apsis::engine {
namespace {

// Stands in for gravity: each fixed step takes 9.8 * 0.02 = 0.196 off the vertical velocity, which
// keeps the vessel pressed on the ground. The count of stay reports later shows that contacts
// really were delivered.
struct Heard : Behaviour, CollisionListener {
  int stays = 0;
  void FixedUpdate() override {
    auto* rb = node()->GetComponent<Rigidbody>();
    rb->SetVelocity(rb->GetVelocity() - Vec2{0, 9.8f * 0.02f});
  }
  void OnCollisionStay(const Collision&) override { ++stays; }
};

TEST(PhysicsSteadyState, StepsWithoutAllocating) {
  Engine engine;
  PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>();
  Node* ground = Node::Create("Ground");
  ground->SetLocalPosition({0, -1, 0});
  ground->AddComponent<BoxCollider>()->SetSize({100, 2});
  Node* vessel = Node::Create("Vessel");
  vessel->SetLocalPosition({0, 0.5f, 0});
  auto* rb = vessel->AddComponent<Rigidbody>();
  rb->SetMass(20);
  auto* heard = vessel->AddComponent<Heard>();
  for (int i = 0; i < 20; ++i) {
    Node* part = Node::Create("Part", vessel);
    part->SetLocalPosition({float(i % 5), float(i / 5), 0});
    part->AddComponent<BoxCollider>();
  }
  // Two simulated seconds of warm-up let the buffers grow before the counter below is constructed,
  // so that growth is not counted.
  engine.RunFrames(100, 0.02);
  apsis::testing::CountAllocations allocations;
  int staysBefore = heard->stays;
  for (int i = 0; i < 50; ++i) {
    // Repeats the velocity change of Heard::FixedUpdate, since this loop drives the physics system
    // directly instead of running engine frames.
    rb->SetVelocity(rb->GetVelocity() - Vec2{0, 9.8f * 0.02f});
    physics.PhysicsStep(engine, 0.02f);
    physics.AfterPhysicsStep(engine);
  }
  EXPECT_EQ(allocations.count(), 0);
  // At least one stay per step is required; otherwise a vessel that had lost contact could reach
  // zero allocations by doing less work.
  EXPECT_GE(heard->stays, staysBefore + 50);  // it kept touching the ground
}

}  // namespace
}  // namespace apsis::engine
