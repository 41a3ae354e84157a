// One physics step of the flight scene, game side only (no Box2D step): the controller's floating
// origin and moving frame, then every vessel's gravity, thrust, drag and rotation control.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"
#include "box_part.hpp"

namespace {

using namespace apsis;

// 10 vessels of 10 × 10 joined boxes, 30 m apart, climbing at 300 m/s through the air in the moving
// frame; every 40 steps the main vessel crosses the kilometre bound and the origin jumps.
void BM_FlightStep(benchmark::State& state) {
  app::RegisterComponentTypes();
  Vessel::InstallPartHooks();
  engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
  engine::Engine engine;
  Planet home{Planet::Basics{"Home", 315000, 9.8, 30000, false, 0}};
  home.mass = 9.8 * 315000.0 * 315000.0;
  home.data.hasAtmosphere = true;
  home.data.ATMOSPHERE_DATA.PHYSICS = {30000, 0.005, 3};
  auto* controller = engine::Node::Create("Controller")->AddComponent<Controller>();
  controller->loadedPlanet = &home;
  controller->startAdress = "Home";
  Ref::controller = engine::Handle<Controller>(controller);
  Ref::positionOffset = {0, 315000 + 8000, 0};
  Ref::velocityOffset = {0, 300, 0};
  const PartData box = bench::BoxPart();
  constexpr int kVessels = 10, kSide = 10;
  std::vector<Vessel*> vessels;
  for (int v = 0; v < kVessels; ++v) {
    std::vector<Part*> parts;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        engine::Node* n = engine::Node::Create("Box");
        n->SetLocalPosition({30.f * float(v) + float(c), float(r), 0});
        Part* p = n->AddComponent<Part>();
        p->partData = &box;
        p->mass = 0.5f;
        p->centerOfMass = {0, 0.5f, 0};
        if (r > 0) Part::Joint::Create({0, 1}, parts[size_t((r - 1) * kSide + c)], p, 1, 0, true);
        if (c > 0) Part::Joint::Create({1, 0}, parts.back(), p, 3, 2, true);
        parts.push_back(p);
      }
    for (Part* p : parts) p->UpdateDragSurfaces();
    vessels.push_back(Vessel::CreateVessel(parts[0], {0, 10}, 0, VesselThrottle::Make(false, 0.65f), {}, nullptr));
  }
  Ref::mainVessel = engine::Handle<Vessel>(vessels.front());
  engine::Rigidbody& mainBody = *vessels.front()->partsManager->rb2d;
  engine.Frame(0.02);  // the bodies exist
  int missedJumps = 0;
  int step = 0;
  for (auto _ : state) {
    if (++step % 40 == 0) {
      state.PauseTiming();
      if (mainBody.GetPosition().y > 1000) ++missedJumps;
      mainBody.SetPosition({mainBody.GetPosition().x, 1001});
      state.ResumeTiming();
    }
    controller->FixedUpdate();
    for (Vessel* v : vessels) v->FixedUpdate();
  }
  benchmark::DoNotOptimize(Ref::positionOffset);
  state.counters["per100parts"] =
      benchmark::Counter(double(state.iterations()) * kVessels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["originJumps"] = double(step / 40);
  if (missedJumps > 0) state.SkipWithError("the origin did not jump");
  Ref::controller = {};
  Ref::mainVessel = {};
  Ref::positionOffset = Ref::velocityOffset = {};
}
BENCHMARK(BM_FlightStep)->Unit(benchmark::kMicrosecond);

}  // namespace
