// A world of 300 shipped parts saved and loaded: the autosave makes the save on the main thread and
// writes it on a worker, so making it, writing it and the folder sync are measured apart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "parts/blueprint.hpp"
#include <unistd.h>
#include "planets/planet.hpp"
#include "world/game_saver.hpp"
#include "world/save_writer.hpp"

namespace {

using namespace apsis;
namespace fs = std::filesystem;

struct World300 {
  engine::Engine engine;
  Planet home{Planet::Basics{"Home", 315000, 9.8, 30000, false, 0}};
  Controller* controller = nullptr;
  std::map<std::string, PartData> defs;
  fs::path folder = fs::temp_directory_path() / ("apsis-save-bench-" + std::to_string(::getpid()));

  World300() {
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    engine::files::SetDataDir(fs::path(APSIS_SOURCE_DIR) / "data");
    engine::files::SetUserDir(folder);
    fs::create_directories(folder);
    home.mass = 9.8 * 315000.0 * 315000.0;
    controller = engine::Node::Create("Controller")->AddComponent<Controller>();
    controller->loadedPlanet = &home;
    controller->startAdress = "Home";
    Ref::controller = engine::Handle<Controller>(controller);
    GameSaver::lookup = [this](const std::string& name) -> const PartData* {
      auto it = defs.find(name);
      if (it == defs.end()) {
        auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), nullptr);
        if (!d) return nullptr;
        it = defs.emplace(name, std::move(*d)).first;
      }
      return &it->second;
    };
    GameSaver::findBody = [this](const std::string& name) { return name == "Home" ? &home : nullptr; };
    // Ten rows of 30 tanks, every neighbour joined.
    Blueprint wall;
    for (int i = 0; i < 300; ++i) {
      PlacedPartSave s;
      s.partName = "Fuel Tank 2x2";
      s.position = {2.0f * float(i % 30), 2.0f * float(i / 30)};
      wall.parts.push_back(s);
    }
    Ref::SaveJsonString(wall.ToText(false), Saving::SaveKey::ToLaunch);
    Ref::positionOffset = {365, 315025.5, 0};
    std::vector<Vessel*> made = controller->CreatePartsFromBuild({365, 315025.5, 0}, GameSaver::lookup);
    if (!made.empty()) Ref::mainVessel = engine::Handle<Vessel>(made.front());
  }
  ~World300() {
    GameSaver::lookup = nullptr;
    GameSaver::findBody = nullptr;
    Ref::controller = {};
    Ref::mainVessel = {};
    Ref::positionOffset = {};
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  size_t Parts() const { return Ref::mainVessel ? Ref::mainVessel->partsManager->parts.size() : 0; }
};

// Making the save and its text: what the autosave costs before any file is touched.
void BM_SaveWorld(benchmark::State& state) {
  World300 world;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("Persistant"));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["parts"] = double(world.Parts());
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

// The same written to the file as the game writes it: temporary file, fsync, rename, folder sync.
void BM_SaveWorldToDisk(benchmark::State& state) {
  World300 world;
  const fs::path file = world.folder / "Persistant.qks";
  for (auto _ : state) {
    const std::string text = GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("Persistant"));
    engine::files::WriteTextAtomic(file, text);
  }
  state.counters["parts"] = double(world.Parts());
}
BENCHMARK(BM_SaveWorldToDisk)->Unit(benchmark::kMillisecond);

// The autosave as the flight runs it: the save and its text made on the main thread and handed to
// the worker, which writes them (timed apart: the main thread goes on meanwhile).
void BM_AutosaveMainThread(benchmark::State& state) {
  World300 world;
  const fs::path file = world.folder / "Persistant.qks";
  for (auto _ : state) {
    SaveWriter::Main().Write(file, GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("Persistant")));
    state.PauseTiming();
    SaveWriter::Main().Wait();
    state.ResumeTiming();
  }
  state.counters["parts"] = double(world.Parts());
}
BENCHMARK(BM_AutosaveMainThread)->Unit(benchmark::kMillisecond);

// The folder sync alone.
void BM_SyncFolder(benchmark::State& state) {
  World300 world;
  for (auto _ : state) engine::files::SyncFolder(world.folder);
}
BENCHMARK(BM_SyncFolder)->Unit(benchmark::kMillisecond);

// Reading the text and replacing the scene with it.
void BM_LoadWorld(benchmark::State& state) {
  World300 world;
  const std::string text = GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("Persistant"));
  size_t parts = 0;
  for (auto _ : state) {
    std::optional<GameSaver::Quicksave> save = GameSaver::FromText(text, "bench", nullptr);
    if (!save || !GameSaver::LoadGame(*save)) {
      state.SkipWithError("the save did not load");
      return;
    }
    state.PauseTiming();
    parts = world.Parts();
    world.engine.Frame(1.0 / 60);  // the cleared vessels' objects go
    state.ResumeTiming();
  }
  state.counters["parts"] = double(parts);
}
BENCHMARK(BM_LoadWorld)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
