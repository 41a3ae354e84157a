// A frame in the steady state allocates nothing: phases walk cached lists.
#include <gtest/gtest.h>

#include "engine/object.hpp"
#include "support/allocation_counter.hpp"

using namespace apsis::engine;

namespace {

// Puts work in each of the fixed, update, late and end phases, plus a repeating scheduled call.
struct AllPhases : Behaviour {
  int n = 0;
  void Start() override { InvokeRepeating("tick", 0.1, 0.1, [this] { ++n; }); }
  void FixedUpdate() override { ++n; }
  void Update() override { ++n; }
  void LateUpdate() override { ++n; }
  void EndOfFrame() override { ++n; }
};

struct Hooks : EngineSystem {
  int n = 0;
  void BeginFrame(Engine&) override { ++n; }
  void PhysicsStep(Engine&, float) override { ++n; }
  void Render(Engine&) override { ++n; }
};

TEST(SteadyFrame, AllocatesNothing) {
  Engine engine;
  engine.AddSystem<Hooks>();
  for (int i = 0; i < 200; ++i) Node::Create("n" + std::to_string(i))->AddComponent<AllPhases>();
  // Ten frames last about 0.167 s, enough to pass the first tick at 0.1 s. What these frames
  // allocate is not counted.
  engine.RunFrames(10, 1.0 / 60);  // starts, first scheduled calls
  // Made only after the warm-up, so setup costs stay out of the count.
  apsis::testing::CountAllocations allocations;
  engine.RunFrames(100, 1.0 / 60);
  EXPECT_EQ(allocations.count(), 0);
}

}  // namespace
