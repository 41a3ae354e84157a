// One whole frame of the flight scene as a player sees it: the shipped Two-Stage Orbiter on the
// pad with the terrain, atmosphere, stars and the flight interface, drawn at 1280 x 720 on offscreen
// GL (llvmpipe here) and finished.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

void BM_FlightFrame(benchmark::State& state) {
  // The launch record lives in a user folder of its own, away from the player's.
  char folder[] = "/tmp/apsis-bench-flight-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  ::setenv("APSIS_USER_DIR", folder, 1);
  engine::WindowOptions wo;
  wo.hidden = true;
  wo.width = 1280;
  wo.height = 720;
  wo.vsync = false;
  auto window = engine::Window::Open(wo);
  if (!window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  {
    engine::Engine eng;
    engine::Screen::SetSize(1280, 720);
    app::BootEngine(eng, window.get());
    const auto design = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
    if (!design || !Ref::SaveJsonString(*design, Saving::SaveKey::ToLaunch)) {
      state.SkipWithError("the Two-Stage Orbiter could not be stored for launch");
      return;
    }
    Ref::currentScene = Ref::SceneType::Build;
    eng.LoadScene("Game");
    eng.RunFrames(60, 1.0 / 60);  // on the pad, terrain loaded
    engine::Graphics::Finish();
    for (auto _ : state) {
      eng.Frame(1.0 / 60);
      engine::Graphics::Finish();
    }
    state.counters["vessels"] = Ref::mainVessel ? 1 : 0;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMillisecond);

}  // namespace
