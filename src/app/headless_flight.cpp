#include "app/headless_flight.hpp"

#include <stdlib.h>

#include "app/boot_engine.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/render/render_system.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "parts/blueprint.hpp"

namespace apsis::app {

ScratchUserDir::ScratchUserDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "apsis-fly-XXXXXX").string();
  if (mkdtemp(pattern.data())) path = pattern;
}

ScratchUserDir::~ScratchUserDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

bool HeadlessFlight::Launch(engine::Engine& engine, const Blueprint& design) {
  engine_ = &engine;
  // Nobody watches and nobody touches: nothing is laid out or drawn.
  BootEngine(engine, nullptr).active = false;
  // The scene launches what the build scene left under ToLaunch.
  Ref::lastScene = Ref::SceneType::Build;
  if (!Ref::SaveJsonString(design.ToText(false), Saving::SaveKey::ToLaunch) ||
      !engine.LoadScene(Ref::SceneName(Ref::SceneType::Game))) {
    error_ = "the flight scene could not start";
    return false;
  }
  engine.Frame(engine.fixedDeltaTime());
  // The scratch world is thrown away with its folder: writing it every 15 game seconds (every frame
  // in a fast warp) would only cost time.
  if (Controller* controller = Controller::Main()) controller->saves.updatePersistant = nullptr;
  if (!Ref::mainVessel) {
    error_ = "the design could not be placed on the pad";
    return false;
  }
  readout_ = link_->Read(0);
  return true;
}

FlightProgram::State HeadlessFlight::Step(FlightProgram* program) {
  const FlightProgram::State state = program ? program->Step(readout_) : FlightProgram::State::Running;
  if (state != FlightProgram::State::Running) return state;
  link_->ApplySteering(readout_);
  const double before = Controller::GlobalTime();
  engine_->Frame(engine_->fixedDeltaTime());
  frameTime_ = Controller::GlobalTime() - before;
  readout_ = link_->Read(frameTime_);
  return state;
}

}  // namespace apsis::app
