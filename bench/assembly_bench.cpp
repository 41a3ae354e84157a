// Rocket assembly and regrouping: a large design becomes vessels, and a large vessel loses a joint.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/files.hpp"
#include "engine/object.hpp"
#include "flight/controller.hpp"
#include "flight/create_rocket.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace {

using namespace apsis;

struct Scene {
  engine::Engine engine;
  Planet home{Planet::Basics{"Home", 315000, 9.8, 30000, false, 0}};
  Controller* controller = nullptr;
  // A std::map keeps its elements in place, so pointers handed out by Lookup stay valid while more
  // parts are added.
  std::map<std::string, PartData> defs;
  Scene() {
    app::RegisterComponentTypes();
    engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
    // Mass is set to g·r², so mass / r² gives back 9.8 at the surface radius of 315000.
    home.mass = 9.8 * 315000.0 * 315000.0;
    controller = engine::Node::Create("Controller")->AddComponent<Controller>();
    controller->loadedPlanet = &home;
    Ref::controller = engine::Handle<Controller>(controller);
  }
  // Runs before the members are destroyed, so the global handles are emptied while the engine
  // still exists.
  ~Scene() {
    Ref::controller = {};
    Ref::mainVessel = {};
  }
  // The returned function holds this and must not outlive the Scene. A failed load gives null and
  // is not stored, so the next request for that name tries the file again.
  PartLookup Lookup() {
    return [this](const std::string& name) -> const PartData* {
      auto it = defs.find(name);
      if (it == defs.end()) {
        auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), nullptr);
        if (!d) return nullptr;
        it = defs.emplace(name, std::move(*d)).first;
      }
      return &it->second;
    };
  }
  void Clear() {
    // Walks a copy, so the loop stays valid if destroying a vessel changes controller->vessels.
    for (Vessel* v : std::vector<Vessel*>(controller->vessels)) v->DestroyVessel();
    engine.Frame(1.0 / 60);
  }
};

// n shipped tanks, 10 side by side in rows stacked on each other: every neighbour touches.
Blueprint Wall(int n) {
  Blueprint b;
  for (int i = 0; i < n; ++i) {
    PlacedPartSave s;
    s.partName = "Fuel Tank 2x2";
    // Tank 23 is in column 3 of row 2 and lands at (6, 4).
    s.position = {2.0f * float(i % 10), 2.0f * float(i / 10)};
    b.parts.push_back(s);
  }
  return b;
}

void BM_LaunchAssembly(benchmark::State& state) {
  Scene scene;
  const Blueprint design = Wall(int(state.range(0)));
  if (!Ref::SaveJsonString(design.ToText(false), Saving::SaveKey::ToLaunch)) {
    state.SkipWithError("store refused the design");
    return;
  }
  const PartLookup lookup = scene.Lookup();
  size_t parts = 0;
  for (auto _ : state) {
    // defs starts empty, so the first pass also times reading the tank's JSON file; later passes
    // find it in the map.
    std::vector<Vessel*> vessels = scene.controller->CreatePartsFromBuild({365, 315025.5, 0}, lookup);
    state.PauseTiming();
    parts = vessels.empty() ? 0 : vessels[0]->partsManager->parts.size();
    scene.Clear();
    state.ResumeTiming();
  }
  state.counters["parts"] = double(parts);
}
BENCHMARK(BM_LaunchAssembly)->Arg(300)->Iterations(10)->Unit(benchmark::kMillisecond);

// A column of n tanks; the joint under the top tank is cut.
void BM_Regroup(benchmark::State& state) {
  Scene scene;
  const PartLookup lookup = scene.Lookup();
  const int n = int(state.range(0));
  Blueprint column;
  for (int i = 0; i < n; ++i) {
    PlacedPartSave s;
    s.partName = "Fuel Tank 2x2";
    s.position = {0, 2.0f * float(i)};
    column.parts.push_back(s);
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Part*> parts = CreateRocket::CreateBuildParts({0, 0, 0}, column, lookup);
    scene.controller->CreateVesselsFromParts(parts, {0, 0}, 0, VesselThrottle::Make(false, 0.65f), {});
    // Copied, so it outlives its entry in the part's joint list. The top tank touches only the one
    // below, which makes front() the joint to cut; n must be at least 2.
    const auto joint = parts.back()->joints.front();
    state.ResumeTiming();
    Part::DestroyJoint(joint, true);
    state.PauseTiming();
    // With n = 300 the cut should leave 299 tanks and 1. The count relies on Clear having emptied
    // the list in the pass before.
    if (scene.controller->vessels.size() != 2) state.SkipWithError("the top tank did not leave");
    scene.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Regroup)->Arg(300)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
