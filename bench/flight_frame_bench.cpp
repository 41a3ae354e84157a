// One whole frame of the flight scene as a player sees it: the shipped Two-Stage Orbiter on the
// pad with the terrain, atmosphere, stars and the flight interface, drawn at 1280 x 720 on offscreen
// GL (llvmpipe here) and finished.
#include <benchmark/benchmark.h>

#include <chrono>

#include "flight_on_the_pad.hpp"

namespace {

using namespace apsis;
using bench::FlightOnThePad;

void BM_FlightFrame(benchmark::State& state) {
  FlightOnThePad flight;
  if (flight.error) return state.SkipWithError(flight.error);
  for (auto _ : state) flight.Frame();
  state.counters["vessels"] = Ref::mainVessel ? 1 : 0;
}
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMillisecond);

// The same frame split by pass: each draw waits for the GPU and its time goes to its shader
// ("terrain", "atmosphere", "sprite_plain" for the stars, "part", "color_grading" for the
// grading pass, "ui", "clear") with its GL calls per frame; "cpu_ms" is the rest of the frame
// (scene update, drawing lists, uploads). The waits serialise the frame and cost a little per
// call, so the parts add up to more than BM_FlightFrame.
void BM_FlightFramePasses(benchmark::State& state) {
  FlightOnThePad flight;
  if (flight.error) return state.SkipWithError(flight.error);
  engine::PassTimes times;
  engine::Graphics::passTimes = &times;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    flight.Frame();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  engine::Graphics::passTimes = nullptr;
  const double n = static_cast<double>(state.iterations());
  double passes = 0;
  for (const auto& pass : times.passes) {
    state.counters[pass.name + "_ms"] = pass.seconds * 1000 / n;
    state.counters[pass.name + "_calls"] = pass.calls / n;
    passes += pass.seconds;
  }
  state.counters["cpu_ms"] = (wall - passes) * 1000 / n;
}
BENCHMARK(BM_FlightFramePasses)->Unit(benchmark::kMillisecond);

}  // namespace
