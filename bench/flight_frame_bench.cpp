// One whole frame of the flight scene as a player sees it: the shipped Two-Stage Orbiter on the
// pad with the terrain, atmosphere, stars and the flight interface, drawn at 1280 x 720 on offscreen
// GL (llvmpipe here) and finished.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/boot_engine.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/window.hpp"
#include "flight/vessel.hpp"

namespace {

using namespace apsis;

// The flight scene one second after the launch, in a user folder of its own (away from the
// player's); `error` says why when it could not be set up.
struct FlightOnThePad {
  char folder[40] = "/tmp/apsis-bench-flight-XXXXXX";
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Engine> eng;
  const char* error = nullptr;

  FlightOnThePad() {
    if (!::mkdtemp(folder)) {
      error = "no temporary folder";
      return;
    }
    ::setenv("APSIS_USER_DIR", folder, 1);
    engine::WindowOptions wo;
    wo.hidden = true;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    window = engine::Window::Open(wo);
    if (!window) {
      error = "no OpenGL context";
      return;
    }
    eng = std::make_unique<engine::Engine>();
    engine::Screen::SetSize(1280, 720);
    app::BootEngine(*eng, window.get());
    const auto design = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
    if (!design || !Ref::SaveJsonString(*design, Saving::SaveKey::ToLaunch)) {
      error = "the Two-Stage Orbiter could not be stored for launch";
      return;
    }
    Ref::currentScene = Ref::SceneType::Build;
    eng->LoadScene("Game");
    eng->RunFrames(60, 1.0 / 60);  // on the pad, terrain loaded
    engine::Graphics::Finish();
  }
  ~FlightOnThePad() {
    eng.reset();
    window.reset();
    std::filesystem::remove_all(folder);
  }
  void Frame() {
    eng->Frame(1.0 / 60);
    engine::Graphics::Finish();
  }
};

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
