// Time warp on rails: five revolutions of a low orbit of the start body at a given factor, frames
// of 1/60 s of real time as the game draws them, the headless flight scene around the vessel.
// What a player waits at 10 000x, and what a program's warp_to costs `apsis fly`.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "app/headless_flight.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "orbit/kepler.hpp"
#include "parts/blueprint.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "world/game_saver.hpp"
#include "shipped_design.hpp"

namespace {

using namespace apsis;

void BM_WarpFiveLowOrbits(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const std::optional<Blueprint> design = bench::ShippedDesign("Sounding Rocket");
  app::ScratchUserDir user;
  engine::files::SetUserDir(user.path);
  engine::Engine engine;
  app::HeadlessFlight flight;
  if (!design || !flight.Launch(engine, *design)) {
    state.SkipWithError("the Sounding Rocket could not be launched");
    return;
  }
  Controller& controller = *Controller::Main();
  // The launched vessel, put 80 km up on a circular orbit through a save of the scene.
  GameSaver::Quicksave save = GameSaver::Quicksave::CreateQuicksave("bench");
  Planet* home = AssetLoader::main->planets.Find(controller.startAdress);
  const double r = home->Radius() + 80000, speed = std::sqrt(home->mass / r);
  const double period = Kepler::Tau * r / speed;
  GameSaver::VesselSave& v = save.vessels.at(static_cast<size_t>(save.mainVesselId));
  v.globalPosition = {0, r, 0};
  v.globalVelocity = {speed, 0, 0};
  v.state = static_cast<int>(Vessel::State::RealTime);
  save.vessels = {v};
  save.mainVesselId = 0;
  save.velocityOffset = {Controller::Round50(speed), 0, 0};
  controller.warpSpeeds = {1, factor};
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    save.globalTime = 1000;
    GameSaver::LoadGame(save);
    engine.Frame(engine.fixedDeltaTime());
    flight.link().Warp(1);
    state.ResumeTiming();
    const double until = controller.globalTime + 5 * period;
    while (controller.globalTime < until && Ref::timeWarping) {
      engine.Frame(1.0 / 60);
      ++frames;
    }
    state.PauseTiming();
    flight.link().Warp(0);
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WarpFiveLowOrbits)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
