#pragma once
// The game's scenes on a fresh engine, with a user folder of the test's own and the Two-Stage
// Orbiter stored as the design to launch: for tests that fly it and save or resume its world.
#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input_system.hpp"
#include "flight/vessel.hpp"
#include "support/temp_folder.hpp"

namespace apsis::test {

class OrbiterWorldTest : public testing::UserDirTest {
 protected:
  OrbiterWorldTest() {
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    eng.AddSystem<engine::InputSystem>();
    app::RegisterScenes(eng);
    const auto design = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
    EXPECT_TRUE(design && Ref::SaveJsonString(*design, Saving::SaveKey::ToLaunch));
  }
  ~OrbiterWorldTest() override {
    Ref::velocityOffset = Ref::positionOffset = {};
    Ref::timeWarping = false;
    Ref::mainVessel = {};
  }
  engine::Engine eng;
};

}  // namespace apsis::test
