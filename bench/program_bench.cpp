// One simulated second (50 physics steps) of the Two-Stage Orbiter's ascent in the headless flight
// scene, its flight program included: what "apsis fly" spends per game second in normal flight.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/headless_flight.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "parts/blueprint.hpp"
#include "shipped_design.hpp"

namespace {

using namespace apsis;

constexpr const char* kAscent = R"(
throttle(1) engines(true) stage() steer(0)
while true do
  wait_until(function() return vessel.altitude > 1000 or vessel.situation ~= "flying" and vessel.time > 5 end)
  steer(10)
  wait(1)
end
)";

void BM_HeadlessFlightSecond(benchmark::State& state) {
  const std::optional<Blueprint> design = bench::ShippedDesign("Two-Stage Orbiter");
  app::ScratchUserDir user;
  engine::files::SetUserDir(user.path);
  engine::Engine engine;
  app::HeadlessFlight flight;
  if (!design || !flight.Launch(engine, *design)) {
    state.SkipWithError("the Two-Stage Orbiter could not be launched");
    return;
  }
  auto program = std::make_unique<FlightProgram>(flight.link());
  program->LoadText(kAscent, "ascent.lua");
  // Relaunched with its program from the start every 60 simulated seconds, so every second
  // measured is one of the climb (not of a rocket left standing on the pad).
  int seconds = 0;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) flight.Step(program.get());
    if (++seconds % 60 == 0) {
      state.PauseTiming();
      flight.Launch(engine, *design);
      program = std::make_unique<FlightProgram>(flight.link());
      program->LoadText(kAscent, "ascent.lua");
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_HeadlessFlightSecond)->Unit(benchmark::kMillisecond);

}  // namespace
