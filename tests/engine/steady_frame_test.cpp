// A frame in the steady state allocates nothing: phases walk cached lists.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/object.hpp"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace apsis::engine;

namespace {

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
  engine.RunFrames(10, 1.0 / 60);  // starts, first scheduled calls
  long before = g_allocations.load();
  engine.RunFrames(100, 1.0 / 60);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
