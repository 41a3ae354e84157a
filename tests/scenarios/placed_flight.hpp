#pragma once
// A headless flight scene whose vessels a test puts where it wants them: a design is launched on
// the pad, and its vessel record is then loaded back at other places through a save of the running
// scene, the game's own way of putting vessels anywhere. The scene runs one physics step a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_flight.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "parts/blueprint.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "support/temp_folder.hpp"
#include "world/game_saver.hpp"

namespace apsis::testing {

class PlacedFlight : public ::testing::Test {
 protected:
  struct Placement {
    std::string body;
    Double3 position, velocity;  // relative to the body's centre
    float rotation = 0;          // degrees
  };

  void SetUp() override {
    engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
    user_.emplace(folder_.path());
  }

  // Stands the design (a path) on the pad; its controlled vessel's record is kept for Place.
  void Launch(const std::filesystem::path& blueprint) {
    const auto text = engine::files::ReadText(blueprint);
    const auto design = text ? Blueprint::FromText(*text, blueprint.string()) : std::nullopt;
    ASSERT_TRUE(design) << blueprint;
    ASSERT_TRUE(flight_.Launch(engine_, *design)) << flight_.error();
    const auto save = GameSaver::Quicksave::CreateQuicksave("placed");
    ASSERT_GE(save.mainVesselId, 0);
    record_ = save.vessels[static_cast<size_t>(save.mainVesselId)];
  }

  static Planet* Body(const std::string& name) { return AssetLoader::main->planets.Find(name); }
  static Controller& controller() { return *Controller::Main(); }

  // The scene holds copies of the launched vessel at these places instead, moving in real time, at
  // game time `time`; the first is the controlled vessel.
  void Place(const std::vector<Placement>& placements, double time) {
    GameSaver::Quicksave save = GameSaver::Quicksave::CreateQuicksave("placed");
    save.vessels.clear();
    for (const Placement& p : placements) {
      GameSaver::VesselSave v = record_;
      v.adress = p.body;
      v.globalPosition = p.position;
      v.globalVelocity = p.velocity;
      v.rotation = p.rotation;
      v.angularVelocity = 0;
      v.state = static_cast<int>(Vessel::State::RealTime);
      save.vessels.push_back(v);
    }
    save.mainVesselId = 0;
    save.globalTime = time;
    save.timeWarpPhase = 0;
    const Double3 v = placements.front().velocity;
    save.velocityOffset = {Controller::Round50(v.x), Controller::Round50(v.y), 0};
    std::string error;
    ASSERT_TRUE(GameSaver::LoadGame(save, &error)) << error;
    ASSERT_TRUE(Ref::mainVessel);
    flight_.Step(nullptr);  // a frame, and the readout a program starts from
  }

  // Frames until the game clock reaches `until`: in time warp the last frame is shortened so the
  // clock lands on it; in normal flight whole physics steps.
  void RunUntil(double until, double frameTime = 0.02) {
    Controller& c = controller();
    while (c.globalTime < until - 1e-9) {
      const double factor = c.WarpSpeed();
      const double rest = (until - c.globalTime) / factor;
      if (c.timewarpPhase == 0 && rest < engine_.fixedDeltaTime() * 0.5) break;
      engine_.Frame(c.timewarpPhase == 0 ? engine_.fixedDeltaTime() : std::min(frameTime, rest));
    }
  }

  TempFolder folder_{"placed"};
  std::optional<ScopedUserDir> user_;
  engine::Engine engine_;
  app::HeadlessFlight flight_;
  GameSaver::VesselSave record_;
};

}  // namespace apsis::testing
