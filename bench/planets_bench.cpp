// Terrain scripts run afresh for every chunk and every ground-height query.
#include <benchmark/benchmark.h>

#include <numbers>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "planets/asset_loader.hpp"
#include "planets/shape_script.hpp"

namespace {

// One loaded system is shared by the benchmarks of this file and never deleted, so references to
// its planets stay valid until the process ends. The first call pays for the load, which is why
// callers reach it before their timed loop.
apsis::AssetLoader& Shipped() {
  static apsis::AssetLoader* loader = [] {
    auto* l = new apsis::AssetLoader;
    apsis::engine::files::SetUserDir(std::filesystem::temp_directory_path() / "apsis-planets-bench");
    l->LoadAssets();
    return l;
  }();
  return *loader;
}

const apsis::Planet& StartBody() { return *Shipped().planets.Find(apsis::AssetLoader::startBodyName); }

// One finest chunk of the start body: 1/1600 turn with vertices 6 m apart.
void BM_TerrainPointsFinestChunk(benchmark::State& state) {
  const apsis::Planet& p = StartBody();
  double size = 1.0 / 1600;
  // Truncates to whole intervals: a radius of 315000 gives 329867 / 1600 = 206.2, hence 206
  // intervals and 207 points. A radius below about 1528 would give zero and spoil the division
  // that follows.
  int n = static_cast<int>(2 * std::numbers::pi * p.Radius() / 6 * size);
  // Dividing the chunk by n, rather than using 6 m directly, makes the intervals fill it exactly
  // despite the truncation. The result is a fraction of a turn, converted to radians in the call.
  double step = size / n;
  for (auto _ : state)
    benchmark::DoNotOptimize(p.data.TERRAIN_DATA.GetTerrainPoints(0.25, step * 2 * std::numbers::pi, n + 1,
                                                                   2 * std::numbers::pi * p.Radius() / 6, true, p));
  state.counters["points"] = n + 1;
}
BENCHMARK(BM_TerrainPointsFinestChunk);

void BM_TerrainSampleAtAngle(benchmark::State& state) {
  const apsis::Planet& p = StartBody();
  double angle = 10;
  for (auto _ : state) {
    benchmark::DoNotOptimize(apsis::PlanetData::TerrainModule::GetTerrainSampleAtAngle(angle, p));
    // Each query samples a different place instead of repeating one angle.
    angle += 0.01;
  }
}
BENCHMARK(BM_TerrainSampleAtAngle);

void BM_MaxTerrainHeight(benchmark::State& state) {
  const apsis::Planet& p = StartBody();
  for (auto _ : state) benchmark::DoNotOptimize(p.data.TERRAIN_DATA.GetMaxTerrainHeight(Shipped().heightmaps));
}
BENCHMARK(BM_MaxTerrainHeight);

void BM_LoadShippedSystem(benchmark::State& state) {
  // Called for its side effects: it sets the user directory that the fresh loaders below also rely
  // on, and gets the shared load done before the log is silenced.
  Shipped();
  // Swallows log messages so that writing them does not count towards the load time.
  apsis::engine::SetLogSink([](apsis::engine::LogLevel, const std::string&) {});
  for (auto _ : state) {
    apsis::AssetLoader loader;
    loader.LoadAssets();
    benchmark::DoNotOptimize(loader.planets.size());
  }
  // The sink is global, so the silent one must not stay in place for whatever runs next.
  apsis::engine::SetLogSink(nullptr);
}
BENCHMARK(BM_LoadShippedSystem)->Unit(benchmark::kMillisecond);

}  // namespace
