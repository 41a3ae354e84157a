// One physics step of a 100-part vessel resting on the ground: through the engine's physics
// (components, system, recorded and dispatched contacts) and in raw Box2D for comparison.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"

namespace {

using namespace apsis::engine;

// Both benchmarks use the same step and grid width, so their times can be compared directly.
constexpr float kDt = 0.02f;
constexpr int kColumns = 10;

// Part i of n sits in a grid of 1 × 1 boxes, kColumns wide, the lowest row on the ground.
b2Vec2 PartPosition(int i) { return {float(i % kColumns) - kColumns / 2.0f + 0.5f, float(i / kColumns)}; }

// As a Behaviour it can sit on the vessel's node, and as a listener it gives the dispatched
// contacts a real receiver, so that delivery is part of the measured step.
struct CollisionSink : Behaviour, CollisionListener {
  int reports = 0;
  void OnCollisionStay(const Collision&) override { ++reports; }
};

void BM_CompoundBodyStep(benchmark::State& state) {
  const int parts = int(state.range(0));
  Engine engine;
  PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>();
  // A body at rest would otherwise fall asleep, and the steps would then measure almost no work.
  physics.world().SetSleepingAllowed(false);
  Node* ground = Node::Create("Ground");
  // The slab is 2 high and centred at -1.5, so its top is at -0.5, exactly where the lowest row of
  // boxes ends.
  ground->SetLocalPosition({0, -1.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({400, 2});
  Node* vessel = Node::Create("Vessel");
  auto* rb = vessel->AddComponent<Rigidbody>();
  // One unit of mass per box matches the raw version, where 1 × 1 boxes have density 1.
  rb->mass = float(parts);
  rb->centerOfMass = {0, float(parts / kColumns) * 0.5f};
  auto* sink = vessel->AddComponent<CollisionSink>();
  for (int i = 0; i < parts; ++i) {
    Node* part = Node::Create("Part", vessel);
    b2Vec2 p = PartPosition(i);
    part->SetLocalPosition({p.x, p.y, 0});
    part->AddComponent<BoxCollider>();
  }
  // Weight is applied as a force, 980 downwards for 100 parts, and has to be added again before
  // every step because a force lasts for one step only.
  auto step = [&] {
    rb->AddForce({0, -9.8f * rb->GetMass()});
    physics.PhysicsStep(engine, kDt);
    physics.AfterPhysicsStep(engine);
  };
  for (int i = 0; i < 200; ++i) step();  // settle onto the ground
  for (auto _ : state) step();
  state.counters["reports"] = benchmark::Counter(sink->reports, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CompoundBodyStep)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RawBox2dCompoundBodyStep(benchmark::State& state) {
  const int parts = int(state.range(0));
  // World gravity is zero here, so the force in the step below is the only weight the body has.
  b2World world({0, 0});
  world.SetAllowSleeping(false);
  b2BodyDef groundDef;
  groundDef.position.Set(0, -1.5f);
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape groundBox;
  // SetAsBox takes half sizes, so this is the same 400 × 2 slab as in the benchmark above.
  groundBox.SetAsBox(200, 1);
  ground->CreateFixture(&groundBox, 0);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  for (int i = 0; i < parts; ++i) {
    b2PolygonShape box;
    // The offset places each box within the single body. CreateFixture clones the shape, so the
    // local box may go out of scope afterwards.
    box.SetAsBox(0.5f, 0.5f, PartPosition(i), 0);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1;
    fixture.friction = 0.4f;
    body->CreateFixture(&fixture);
  }
  b2MassData mass;
  body->GetMassData(&mass);
  auto step = [&] {
    body->ApplyForceToCenter({0, -9.8f * body->GetMass()}, true);
    world.Step(kDt, 8, 3);
  };
  // Four simulated seconds, the same settling time as above, so both loops start from a vessel at
  // rest.
  for (int i = 0; i < 200; ++i) step();
  for (auto _ : state) step();
}
BENCHMARK(BM_RawBox2dCompoundBodyStep)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
