#pragma once
// The flight scene in a window of its own for the frame benchmarks: the shipped Two-Stage Orbiter
// launched on the pad with the terrain, atmosphere, stars and the flight interface, drawn at
// 1280 x 720 on offscreen GL (llvmpipe here), each frame finished.
#include <cmath>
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
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "world/game_saver.hpp"

namespace apsis::bench {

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
  // The rocket moved, through a save of the running scene, to `altitude` metres over the ground
  // straight above the pad, moving sideways at `speed` m/s (nose up, engines off), then given
  // `frames` frames to load the terrain around it; `error` says why when it could not be.
  void PlaceAt(double altitude, double speed, double climb, int frames = 120) {
    GameSaver::Quicksave save = GameSaver::Quicksave::CreateQuicksave("bench");
    if (save.mainVesselId < 0) {
      error = "no controlled vessel to move";
      return;
    }
    GameSaver::VesselSave& v = save.vessels[static_cast<size_t>(save.mainVesselId)];
    const Planet* body = AssetLoader::main ? AssetLoader::main->planets.Find(v.adress) : nullptr;
    const double r = std::hypot(v.globalPosition.x, v.globalPosition.y);
    if (!body || !(r > 0)) {
      error = "the rocket's body is not known";
      return;
    }
    const double ux = v.globalPosition.x / r, uy = v.globalPosition.y / r;
    const double height = r - body->Radius();  // of the rocket's origin on the pad over the datum
    v.globalPosition = {ux * (body->Radius() + height + altitude), uy * (body->Radius() + height + altitude), 0};
    v.globalVelocity = {uy * speed + ux * climb, -ux * speed + uy * climb, 0};
    v.angularVelocity = 0;
    v.state = static_cast<int>(Vessel::State::RealTime);
    save.velocityOffset = {Controller::Round50(v.globalVelocity.x), Controller::Round50(v.globalVelocity.y), 0};
    std::string why;
    if (!GameSaver::LoadGame(save, &why) || !Ref::mainVessel) {
      error = "the moved rocket could not be loaded";
      return;
    }
    eng->RunFrames(frames, 1.0 / 60);
    engine::Graphics::Finish();
  }
  void Frame() {
    eng->Frame(1.0 / 60);
    engine::Graphics::Finish();
  }
};

}  // namespace apsis::bench
