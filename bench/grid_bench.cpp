// Editing cost of a large design: one part dropped into a 500-part design, with the change queue
// (two rings of neighbours) processed as the frame after the drop does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/component_types.hpp"
#include "buildscene/part_grid.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/templates.hpp"
#include "planets/asset_loader.hpp"

namespace {

using namespace apsis;

PartData Block(float w, float h) {
  PartData d;
  d.name = "Block";
  d.sceneTemplate = "Block";
  PartData::Hitbox strip;
  strip.hitboxPoints = {{w / 2, 0, w / 2}, {w / 2, h, w / 2}};
  d.hitbox = {strip};
  d.attachmentSurfaces = {{"Bottom", {w, 0}, {0, 0}, true}, {"Top", {w, 0}, {0, h}, true}};
  return d;
}

void BM_GridAddPart(benchmark::State& state) {
  engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "tests/fixtures/buildscene");
  engine::Assets().Clear();
  engine::Engine eng;
  auto* grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
  grid->gridSize.full_value = {200, 200};
  const PartData block = Block(2, 2);
  const int n = int(state.range(0));
  PartGrid::PartList design;
  for (int i = 0; i < n; ++i)
    design.push_back(std::make_shared<PlacedPart>(Vector2{float(2 * (i % 25)), float(2 * (i / 25))}, Orientation{}, 0,
                                                  &block, std::vector<std::string>{}));
  grid->LoadBuild(design, {});
  const Vector2 top{24, float(2 * ((n + 24) / 25))};
  for (auto _ : state) {
    auto part = std::make_shared<PlacedPart>(top, Orientation{}, 0, &block, std::vector<std::string>{});
    grid->PlacePart(part, true);
    grid->ProcessQueue();
    state.PauseTiming();
    grid->RemovePart(part);
    grid->ProcessQueue();
    grid->undoSteps.clear();
    eng.Frame(0);  // lets the removed icons go
    state.ResumeTiming();
  }
  engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
  engine::Assets().Clear();
}
BENCHMARK(BM_GridAddPart)->Arg(500)->Unit(benchmark::kMicrosecond);

// Loading a stored design of N shipped tanks (stacked in columns, so every part has neighbours)
// into the grid, as the load menu and the return from a flight do: placed parts from the records,
// then the grid's icons and connections.
void BM_GridLoadDesign(benchmark::State& state) {
  app::RegisterComponentTypes();
  AssetLoader loader;
  loader.LoadParts();
  const PartData* tank = loader.parts.at("Fuel Tank 2x2");
  const int n = int(state.range(0));
  const int columns = std::max(1, int(std::sqrt(double(n))));
  std::vector<PlacedPartSave> saves(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    saves[size_t(i)].partName = tank->name;
    saves[size_t(i)].position = {float(2 * (i % columns)) + 1, float(2 * (i / columns))};
  }
  auto lookup = [&](const std::string& name) -> const PartData* {
    auto it = loader.parts.find(name);
    return it == loader.parts.end() ? nullptr : it->second;
  };
  engine::Engine eng;
  auto* grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
  for (auto _ : state) {
    PartGrid::PartList design;
    for (PlacedPart& p : PlacedPartSave::FromSave(saves, lookup)) design.push_back(std::make_shared<PlacedPart>(std::move(p)));
    grid->LoadBuild(std::move(design), {});
    benchmark::DoNotOptimize(grid->parts.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_GridLoadDesign)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
