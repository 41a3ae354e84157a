// Per-step and per-frame work of vessels, game side only (no Box2D step): one physics step of a
// large vessel, and a frame of many vessels on rails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numeric>
#include <deque>
#include <map>
#include <filesystem>
#include <vector>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/files.hpp"
#include "engine/object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/modules/engine_module.hpp"
#include "parts/blueprint.hpp"
#include "flight/module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"
#include "box_part.hpp"

namespace {

using namespace apsis;

// Pushes along its part's up axis, as an engine's thrust does.
struct BenchEngine : Module, EngineKind {
  void ApplyThrust(float& totalThrust, engine::Rigidbody& rb2d, float, const VesselThrottle& throttle, bool) override {
    const engine::Vec3 up = part->node()->TransformDirection({0, 1, 0});
    const engine::Vec3 at = part->node()->worldPosition();
    const float force = 2000 * throttle.throttle;
    rb2d.AddForceAtPosition(engine::Vec2{up.x, up.y} * force, {at.x, at.y});
    totalThrust += force;
  }
  void UpdateEngineThrottle(const VesselThrottle&) override {}
  bool EngineOn() const override { return true; }
  bool IsSorted() const override { return true; }
};

struct Scene {
  engine::Engine engine;
  Planet home{Planet::Basics{"Home", 315000, 9.8, 30000, false, 0}};
  Controller* controller = nullptr;
  Scene() {
    app::RegisterComponentTypes();
    engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
    home.mass = 9.8 * 315000.0 * 315000.0;
    home.data.hasAtmosphere = true;
    home.data.ATMOSPHERE_DATA.PHYSICS = {30000, 0.005, 3};
    controller = engine::Node::Create("Controller")->AddComponent<Controller>();
    controller->loadedPlanet = &home;
    controller->startAdress = "Home";
    Ref::controller = engine::Handle<Controller>(controller);
  }
  ~Scene() {
    Ref::controller = {};
    Ref::mainVessel = {};
    Ref::positionOffset = {};
  }
  Part* MakePart(const PartData& data, Vector2 at) {
    engine::Node* n = engine::Node::Create("Box");
    n->SetLocalPosition({at.x, at.y, 0});
    Part* p = n->AddComponent<Part>();
    p->partData = &data;
    p->mass = 0.5f;
    p->centerOfMass = {0, 0.5f, 0};
    return p;
  }
};

// 300 parts in 10 columns of 30, joined along every touching side; 10 engines on the bottom row
// firing; the vessel climbs at 150 m/s through the air, and one tank drains each step.
void BM_VesselStep(benchmark::State& state) {
  const int n = int(state.range(0));
  Scene scene;
  const PartData box = bench::BoxPart();
  const int columns = 10, rows = n / columns;
  std::vector<Part*> parts;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      Part* p = scene.MakePart(box, {float(c), float(r)});
      if (r == 0) {
        p->node()->AddComponent<BenchEngine>();
        p->Awake();
      }
      if (r > 0) Part::Joint::Create({0, 1}, parts[size_t((r - 1) * columns + c)], p, 1, 0, true);
      if (c > 0) Part::Joint::Create({1, 0}, parts.back(), p, 3, 2, true);
      parts.push_back(p);
    }
  for (Part* p : parts) p->UpdateDragSurfaces();
  Ref::positionOffset = {0, 315000 + 2000, 0};
  Vessel* v = Vessel::CreateVessel(parts[0], {0, 150}, 0, VesselThrottle::Make(true, 1), {}, nullptr);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  if (!v || v->partsManager->engineModules.size() != size_t(columns)) {
    state.SkipWithError("vessel not formed");
    return;
  }
  size_t drained = 0;
  for (auto _ : state) {
    Part* tank = parts[drained++ % parts.size()];
    tank->SetMass(tank->mass * 0.999f);
    v->FixedUpdate();
  }
  state.counters["faces"] = double(std::accumulate(parts.begin(), parts.end(), size_t(0), [](size_t s, const Part* p) {
    return s + p->activeDragSurfaces.size();
  }));
}
BENCHMARK(BM_VesselStep)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same with the shipped parts, launched through the rocket assembly: 10 Spark engines under 10
// columns of 2x2 tanks (300 parts), engines burning, the vessel climbing through the air; the
// engines' flows drain their tanks between steps, so the mass changes every step.
void BM_ShippedVesselStep(benchmark::State& state) {
  const int n = int(state.range(0));
  Scene scene;
  std::map<std::string, PartData> defs;
  const PartLookup lookup = [&](const std::string& name) -> const PartData* {
    auto it = defs.find(name);
    if (it == defs.end()) {
      auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), nullptr);
      if (!d) return nullptr;
      it = defs.emplace(name, std::move(*d)).first;
    }
    return &it->second;
  };
  Blueprint design;
  for (int i = 0; i < n; ++i) {
    PlacedPartSave s;
    const int column = i % 10, row = i / 10;
    s.partName = row == 0 ? "Engine Spark" : "Fuel Tank 2x2";
    s.position = {2.0f * float(column), row == 0 ? 0.0f : 2.0f * float(row)};
    design.parts.push_back(s);
  }
  if (!Ref::SaveJsonString(design.ToText(false), Saving::SaveKey::ToLaunch)) {
    state.SkipWithError("store refused the design");
    return;
  }
  std::vector<Vessel*> vessels = scene.controller->CreatePartsFromBuild({0, 315000 + 2000, 0}, lookup);
  if (vessels.size() != 1) {
    state.SkipWithError("the design did not form one vessel");
    return;
  }
  Vessel* v = vessels[0];
  Ref::mainVessel = engine::Handle<Vessel>(v);
  scene.engine.Frame(1.0 / 60);  // modules start
  for (EngineKind* e : v->partsManager->engineModules)
    if (auto* m = dynamic_cast<EngineModule*>(e)) m->ToggleEngine(false);
  v->SetThrottle(VesselThrottle::Make(true, 1));
  v->partsManager->rb2d->SetVelocity({0, 150});
  scene.engine.Frame(1.0 / 60);
  size_t burning = 0;
  for (EngineKind* e : v->partsManager->engineModules) burning += e->EngineOn() ? 1 : 0;
  std::vector<Part*> parts = v->partsManager->parts;
  size_t drained = 0;
  for (auto _ : state) {
    Part* tank = parts[drained++ % parts.size()];
    tank->SetMass(tank->mass * 0.999f);
    v->FixedUpdate();
  }
  state.counters["engines"] = double(burning);
  state.counters["parts"] = double(parts.size());
}
BENCHMARK(BM_ShippedVesselStep)->Arg(300)->Unit(benchmark::kMicrosecond);

// n vessels on rails, not loaded, in orbits from 1 km to 300 km up, advanced one frame each: load
// distance, the position on the segment and the below-ground test.
void BM_RailsFrame(benchmark::State& state) {
  const int n = int(state.range(0));
  Scene scene;
  scene.home.maxTerrainHeight = 5000;  // low orbits take the terrain test
  const PartData box = bench::BoxPart();
  Part* mainPart = scene.MakePart(box, {0, 0});
  Ref::positionOffset = {0, 315000 + 500000, 0};
  Vessel* mainVessel = Vessel::CreateVessel(mainPart, {}, 0, VesselThrottle::Make(false, 0), {}, nullptr);
  Ref::mainVessel = engine::Handle<Vessel>(mainVessel);
  std::vector<Vessel*> vessels;
  for (int i = 0; i < n; ++i) {
    const double r = 315000 + 1000 + 300000.0 * i / n;
    const double angle = 6.283185307179586 * i / n;
    const Double3 pos{std::cos(angle) * r, std::sin(angle) * r, 0};
    const double speed = std::sqrt(scene.home.mass / r);
    const Double3 vel{-std::sin(angle) * speed, std::cos(angle) * speed, 0};
    Part* p = scene.MakePart(box, {0, 0});
    Vessel* v = Vessel::CreateVessel(p, {}, 0, VesselThrottle::Make(false, 0), {}, nullptr);
    v->state = Vessel::State::OnRailsUnloaded;
    v->orbits = Orbit::CalculateOrbits(pos, vel, &scene.home, 0);
    v->RigidbodyNode()->SetActive(false);
    vessels.push_back(v);
  }
  for (auto _ : state) {
    scene.controller->globalTime += 1.0 / 60 * 100;
    for (Vessel* v : vessels) v->Update();
  }
  state.counters["left"] = double(scene.controller->vessels.size() - 1);
}
BENCHMARK(BM_RailsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
