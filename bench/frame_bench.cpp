/*
 * Measures a frame over many behaviours, a component lookup, and a template's round trip from
 * instantiation to destruction. Each benchmark has its own Engine, which must exist before nodes
 * are created, and keeps its setup outside the timed loop. The template case registers its
 * component types before parsing the JSON that names them, then instantiates that one parsed
 * template repeatedly.
 */
#include <benchmark/benchmark.h>

#include "engine/object.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"

using namespace apsis::engine;

namespace {

// Run in the order written, the three updates turn x into 0.999x + 0.2495 each frame, so it
// settles towards 249.5 instead of growing without bound.
struct Busy : Behaviour {
  float x = 0;
  void Start() override { x = 1; }
  void FixedUpdate() override { x += 0.5f; }
  void Update() override { x *= 0.999f; }
  void LateUpdate() override { x -= 0.25f; }
  void EndOfFrame() override { benchmark::DoNotOptimize(x); }
};

// One frame (one physics step) of n behaviours that take part in every phase.
void BM_FrameUpdate(benchmark::State& state) {
  Engine engine;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) Node::Create("b")->AddComponent<Busy>();
  engine.Frame(0.02);  // starts
  for (auto _ : state) engine.Frame(0.02);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameUpdate)->Arg(10000);

// Component lookup on a node with a handful of components.
void BM_GetComponent(benchmark::State& state) {
  struct A : Component {};
  struct B : Component {};
  struct C : Behaviour {};
  Engine engine;
  Node* n = Node::Create("n");
  n->AddComponent<A>();
  n->AddComponent<B>();
  n->AddComponent<C>();
  // The wanted type was added last, behind two others.
  for (auto _ : state) benchmark::DoNotOptimize(n->GetComponent<C>());
}
BENCHMARK(BM_GetComponent);

}  // namespace

namespace {

struct BenchPart : Behaviour {
  float mass = 1;
  // Filled from the template's $ref to the id "n", the Nozzle child.
  Handle<Node> nozzle;
  void Update() override {}
};
struct BenchSprite : Component {
  std::string texture;
  int order = 0;
};

// One part-like template (a root with a runtime record and three sprite children) instantiated and
// destroyed again.
void BM_InstantiateTemplate(benchmark::State& state) {
  Registry::Get().Register<BenchPart>("BenchPart").Field("mass", &BenchPart::mass).Field("nozzle", &BenchPart::nozzle);
  Registry::Get().Register<BenchSprite>("BenchSprite").Field("texture", &BenchSprite::texture).Field("order", &BenchSprite::order);
  auto t = Template::Parse(R"({"name": "Tank", "components": [
      {"type": "BenchPart", "fields": {"mass": 2.5, "nozzle": {"$ref": "n"}}}],
    "children": [
      {"name": "Body", "components": [{"type": "BenchSprite", "fields": {"texture": "Tank", "order": 1}}]},
      {"name": "Cap", "components": [{"type": "BenchSprite", "fields": {"texture": "Cap", "order": 2}}]},
      {"name": "Nozzle", "id": "n", "components": [{"type": "BenchSprite", "fields": {"texture": "Nozzle"}}]}]})",
                           "bench");
  Engine engine;
  for (auto _ : state) {
    Node* n = t->Instantiate();
    benchmark::DoNotOptimize(n);
    // Destroyed inside the timed loop, so the result covers both halves and nodes do not pile up.
    engine.DestroyImmediate(n);
  }
}
BENCHMARK(BM_InstantiateTemplate);

}  // namespace
