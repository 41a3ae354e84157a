// The per-change work of the build grid on parts: switch expressions, applied data, overlap and
// connection tests of shipped parts.
#include <benchmark/benchmark.h>

#include <map>

#include "engine/files.hpp"
#include "parts/parser.hpp"
#include "parts/placed_part.hpp"

namespace {

using apsis::PartData;
using apsis::PlacedPart;

// Loads a part on first use and keeps it by name. Entries of a std::map do not move when others
// are added, so the addresses handed to PlacedPart stay valid. A failed load is stored as an empty
// PartData, so it is not tried again and the caller gets no error.
const PartData& Part(const std::string& name) {
  static std::map<std::string, PartData> parts;
  auto it = parts.find(name);
  if (it == parts.end()) {
    auto d = apsis::LoadPartData(apsis::engine::files::DataDir() / "Parts" / (name + ".json"), nullptr);
    it = parts.emplace(name, d ? std::move(*d) : PartData{}).first;
  }
  return it->second;
}

void BM_SwitchExpression(benchmark::State& state) {
  // With w6 present and w8 absent, the chained conditional falls through its first test and takes
  // the second, giving 1.5.
  const std::vector<std::string> keys = {"bottom", "covered", "w6", "build"};
  for (auto _ : state)
    benchmark::DoNotOptimize(apsis::Parser::Process("w8?2.5:w6?1.5:w4?0.5:0", keys, {}));
}
BENCHMARK(BM_SwitchExpression);

void BM_AppliedDataOfAnEngine(benchmark::State& state) {
  PlacedPart e({0, 6}, {}, 0, &Part("Engine Kestrel"), {});
  // The keys are set by hand because no grid surrounds this part to derive them; UpdateData then
  // works from the same keys in each iteration.
  e.interactionKeys = {"covered", "w6", "build"};
  for (auto _ : state) {
    e.UpdateData();
    benchmark::DoNotOptimize(e.appliedData.hitboxes.data());
  }
}
BENCHMARK(BM_AppliedDataOfAnEngine);

void BM_OverlapOfTwoEngines(benchmark::State& state) {
  PlacedPart a({0, 0}, {}, 0, &Part("Engine Titan"), {});
  // The second copy of the part is mirrored and turned by -90 degrees, so the two shapes meet at
  // different orientations.
  PlacedPart b({6, 0}, apsis::Orientation(-1, 1, -90), 0, &Part("Engine Titan"), {});
  for (auto _ : state) benchmark::DoNotOptimize(PlacedPart::IsOverplaing(a, b));
}
BENCHMARK(BM_OverlapOfTwoEngines);

// Keys of one part among a 100-part stack: the grid's cost per recomputed part.
void BM_KeysAmongAHundredParts(benchmark::State& state) {
  std::vector<PlacedPart> parts;
  // The tanks stand 4 units apart, from height 0 up to 396. Part 50, at 200, has its neighbours at
  // 196 and 204; the list passed to it below also contains the part itself.
  for (int i = 0; i < 100; ++i) parts.emplace_back(apsis::Vector2{0, 4.0f * i}, apsis::Orientation(), 0,
                                                   &Part("Fuel Tank 4x4"), std::vector<std::string>{});
  for (auto _ : state) {
    parts[50].UpdateInteractionKeys(parts, apsis::Utility::Location::build);
    benchmark::DoNotOptimize(parts[50].interactionKeys.data());
  }
}
BENCHMARK(BM_KeysAmongAHundredParts);

}  // namespace
