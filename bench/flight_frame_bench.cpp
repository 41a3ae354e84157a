// One whole frame of the flight scene as a player sees it: the shipped Two-Stage Orbiter on the
// pad with the terrain, atmosphere, stars and the flight interface, drawn at 1280 x 720 on offscreen
// GL (llvmpipe here) and finished.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"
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

// What the flight interface costs: the frame with the canvases batched, drawn in plain hierarchy
// order, and without them, taken turn about frame by frame so that load on a shared machine hits
// all three alike. Counters: the median wall time of each.
void BM_FlightFrameInterface(benchmark::State& state) {
  FlightOnThePad flight;
  if (flight.error) return state.SkipWithError(flight.error);
  auto* system = flight.eng->GetSystem<engine::RenderSystem>();
  std::vector<engine::Canvas*> canvases;
  for (const auto& root : flight.eng->roots())
    for (engine::Canvas* c : root->GetComponentsInChildren<engine::Canvas>()) canvases.push_back(c);
  if (!system || canvases.empty()) return state.SkipWithError("no render system or no interface");
  std::vector<double> times[3];
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {  // a different one first each time
      const int which = (turn + k) % 3;
      system->batchCanvases = which == 0;
      for (engine::Canvas* c : canvases) c->SetEnabled(which != 2);
      const auto start = std::chrono::steady_clock::now();
      flight.Frame();
      times[which].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ++turn;
  }
  system->batchCanvases = true;
  for (engine::Canvas* c : canvases) c->SetEnabled(true);
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["batched_ms"] = median(times[0]);
  state.counters["ordered_ms"] = median(times[1]);
  state.counters["none_ms"] = median(times[2]);
}
BENCHMARK(BM_FlightFrameInterface)->Unit(benchmark::kMillisecond);

}  // namespace
