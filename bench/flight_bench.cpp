#include <benchmark/benchmark.h>

#include <vector>

#include "app/component_types.hpp"
#include "engine/files.hpp"
#include "engine/object.hpp"
#include "engine/templates.hpp"
#include "flight/modules/values_module.hpp"
#include "flight/part.hpp"

namespace {

using namespace apsis;

// n shipped tanks; each step writes every tank's amount (as its resource module does when its group
// drains) and the tank's values links carry it into Part::SetMass.
void BM_TankLevelling(benchmark::State& state) {
  app::RegisterComponentTypes();
  engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
  engine::Engine engine;
  const engine::Template* tank = engine::Template::Load("Parts/Fuel Tank 2x2");
  if (!tank) {
    state.SkipWithError("no shipped tank template");
    return;
  }
  const int n = int(state.range(0));
  engine::Node* vessel = engine::Node::Create("Vessel");
  std::vector<FloatValueHolder> amounts(static_cast<size_t>(n));
  std::vector<Part*> parts;
  for (int i = 0; i < n; ++i) {
    engine::Node* node = tank->Instantiate(vessel);
    parts.push_back(node->GetComponent<Part>());
    amounts[size_t(i)].useExternalReference = true;
    amounts[size_t(i)].index = 0;
    amounts[size_t(i)].valuesHolder = node->GetComponent<ValuesModule>();
  }
  engine.Frame(0.02);  // the tables start and wire their listeners
  const float full = amounts[0].floatValue();
  bool drained = false;
  for (auto _ : state) {
    drained = !drained;  // every write is a change
    const float level = drained ? full * 0.5f : full;
    for (auto& a : amounts) a.SetFloatValue(level);
    benchmark::DoNotOptimize(parts.back()->mass);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TankLevelling)->Arg(100);

}  // namespace
