// Stored records through their field tables: a shipped planet file and a large design, read and
// written (the save format will be the largest record of all).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "parts/blueprint.hpp"
#include "planets/planet_data.hpp"

namespace {

const std::string& PlanetText() {
  static const std::string text =
      apsis::engine::files::ReadText(std::filesystem::path(APSIS_SOURCE_DIR) / "data/Planets/Verda.txt").value_or("");
  return text;
}

// n parts in a row, as a design of that size is stored.
std::string DesignText(int n) {
  apsis::Blueprint b;
  b.cameraPosition = {10, 3, -20};
  for (int i = 0; i < n; ++i) {
    apsis::PlacedPartSave p;
    p.partName = i % 2 ? "Fuel Tank 4x4" : "Separator 4";
    p.position = {0.5f * static_cast<float>(i % 40), 0.25f * static_cast<float>(i / 40)};
    p.orientation = apsis::Orientation(1, i % 3 ? 1 : -1, -90 * (i % 4));
    b.parts.push_back(p);
  }
  return b.ToText(true);
}

void BM_PlanetFileRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(apsis::PlanetData::FromJson(PlanetText()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PlanetText().size()));
}
BENCHMARK(BM_PlanetFileRead);

void BM_PlanetFileWrite(benchmark::State& state) {
  const apsis::PlanetData data = apsis::PlanetData::FromJson(PlanetText());
  for (auto _ : state) benchmark::DoNotOptimize(data.ToJson());
}
BENCHMARK(BM_PlanetFileWrite);

void BM_DesignRead(benchmark::State& state) {
  const std::string text = DesignText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(apsis::Blueprint::Parse(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DesignRead)->Arg(100)->Arg(10000);

// The JSON parse alone, for the share of the field table in the read above.
void BM_DesignParseOnly(benchmark::State& state) {
  const std::string text = DesignText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(apsis::engine::ParseJson(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DesignParseOnly)->Arg(10000);

void BM_DesignWrite(benchmark::State& state) {
  const auto design = apsis::Blueprint::Parse(DesignText(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(design->ToText(true));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DesignWrite)->Arg(100)->Arg(10000);

}  // namespace
