// The world "main" in the shipped flight scene: the autosave, resuming it from the main menu, and a
// world save that cannot be read, which is kept while a new world starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "buildscene/build.hpp"
#include "core/localization_manager.hpp"
#include "core/localization_text.hpp"
#include "core/main_menu.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controller.hpp"
#include "flight/display/flight_camera.hpp"
#include "flight/planet_manager.hpp"
#include "map/map.hpp"
#include "map/map_view.hpp"
#include "engine/render/camera.hpp"
#include "engine/node.hpp"
#include "world/game_saver.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "world/world.hpp"
#include "orbiter_world_fixture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::test {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

// Shared steps for the tests below, which advance the engine in fixed frames of 1/60 s, so every
// wait is a frame count.
class WorldResume : public OrbiterWorldTest {
 protected:
  // The scene entered from decides how the flight begins: coming from Build launches the design,
  // coming from MainMenu takes up the saved world. That is why currentScene is set before
  // LoadScene is called.
  void Open(Ref::SceneType from) {
    Ref::currentScene = from;
    ASSERT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
    eng.RunFrames(2, kFrame);
    ASSERT_TRUE(Ref::controller);
  }
  std::vector<std::string> WorldFiles() const {
    std::vector<std::string> names;
    for (const fs::path& f : engine::files::ListFiles(fs::path(world.persistantPath.path).parent_path()))
      names.push_back(f.filename().string());
    return names;
  }

  // The translation key the exit button's caption shows.
  static std::string ExitCaption() {
    auto* caption = Build::main->exitButton->node()->GetComponent<LocalizationText>();
    return caption ? caption->key : "";
  }

  // The default name gives the world the flight scene saves to, so the tests can look at its file
  // directly.
  World world = World::GetWorldByName();
};

TEST_F(WorldResume, TheAutosavedWorldIsResumedFromTheMenu) {
  EXPECT_FALSE(MainMenu::CanResumeGame());
  Open(Ref::SceneType::Build);
  ASSERT_TRUE(Ref::mainVessel);
  const size_t parts = Ref::mainVessel->partsManager->parts.size();
  // With the 2 frames from Open this makes 542 frames, about 9.03 s, just short of the autosave.
  // The 120 frames that follow bring it to 11.03 s, just past it.
  eng.RunFrames(60 * 9, kFrame);
  EXPECT_FALSE(world.HasPersistant()) << "the first autosave comes after 10 s";
  eng.RunFrames(60 * 2, kFrame);
  ASSERT_TRUE(world.HasPersistant());
  EXPECT_TRUE(MainMenu::CanResumeGame());
  const Double3 where = Ref::mainVessel->GetGlobalPosition();
  Ref::controller->ExitGameScene(false);
  eng.RunFrames(1, kFrame);

  Open(Ref::SceneType::MainMenu);
  Controller& c = *Ref::controller;
  ASSERT_EQ(c.vessels.size(), 1u);
  ASSERT_TRUE(Ref::mainVessel);
  EXPECT_EQ(Ref::mainVessel->partsManager->parts.size(), parts);
  // The first flight ran about 11 s, while the autosave came at about 10 s. With a clock that
  // starts at zero, passing 11 so soon after the load needs the save made on leaving, not the
  // autosave alone.
  EXPECT_GT(c.globalTime, 11);
  EXPECT_LT((Ref::mainVessel->GetGlobalPosition() - where).magnitude2d(), 0.001);
  eng.RunFrames(120, kFrame);
  EXPECT_LT((Ref::mainVessel->GetGlobalPosition() - where).magnitude2d(), 0.01) << "it stands on the pad again";
  EXPECT_LT(Ref::mainVessel->GetGlobalVelocity().magnitude2d(), 0.01);
}

TEST_F(WorldResume, AnUnreadableWorldIsKeptTheFlightStartsAndANewWorldIsSaved) {
  // JSON cut off in the middle of a key, so the text as a whole fails to parse.
  const std::string broken = "{\"saveName\": \"Persistant\", \"vessels\": [{\"adr";
  ASSERT_TRUE(engine::files::WriteTextAtomic(world.persistantPath.path, broken));
  Open(Ref::SceneType::MainMenu);
  EXPECT_TRUE(Ref::mainVessel) << "the flight starts with the last design";
  ASSERT_TRUE(MenuManager::main);
  EXPECT_NE(MenuManager::main->messageText().find("世界存档无法读取"), std::string::npos);
  std::string kept;
  // Only the start of the name is matched. With no such file kept stays empty, which the assertion
  // below reports.
  for (const std::string& name : WorldFiles())
    if (name.starts_with("Persistant (unreadable")) kept = name;
  ASSERT_FALSE(kept.empty());
  const fs::path keptPath = fs::path(world.persistantPath.path).parent_path() / kept;
  EXPECT_EQ(engine::files::ReadText(keptPath), broken);
  eng.RunFrames(60 * 11, kFrame);
  // Starts as Missing so that Loaded can only have been set by LoadPersistant. The 11 s before it
  // take the new flight past its first autosave.
  World::Read read = World::Read::Missing;
  ASSERT_TRUE(world.LoadPersistant(&read));
  EXPECT_EQ(read, World::Read::Loaded);
  EXPECT_EQ(engine::files::ReadText(keptPath), broken) << "the old world is never written over";
}

}  // namespace
}  // namespace apsis::test

namespace apsis::test {
namespace {

TEST_F(WorldResume, LeavingTheBuildSceneReturnsToTheFlightOnlyWhenTheWorldHasAControlledVessel) {
  Open(Ref::SceneType::Build);
  ASSERT_TRUE(Ref::mainVessel);
  Ref::controller->BuildNew();  // saves the world on the way out
  eng.RunFrames(2, kFrame);
  ASSERT_EQ(Ref::currentScene, Ref::SceneType::Build);
  ASSERT_TRUE(Build::main && Build::main->exitButton);
  EXPECT_EQ(ExitCaption(), "Build.Resume") << "the exit says it resumes the flight";
  // The caption fits its button in both languages ("Resume flight" ran over into Launch).
  for (const char* lang : {"en", "zh"}) {
    LocalizationManager::GetInstance().setLang(lang);
    // Gives the caption a frame to take up the new language before its width is measured.
    eng.RunFrames(1, kFrame);
    const engine::UIText& caption = *Build::main->exitButton;
    const float button = caption.node()->parent()->GetComponent<engine::UIRect>()->sizeDelta.x;
    EXPECT_LE(caption.PreferredSize().x, button - 16) << lang << ": \"" << caption.text << "\" runs over the button";
  }
  // The manager is one instance for the whole process, so the language would carry over into later
  // tests, and the unreadable-world test looks for Chinese text.
  LocalizationManager::GetInstance().setLang("zh");
  Build::main->Exit();
  eng.RunFrames(2, kFrame);
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::Game);
  EXPECT_EQ(Ref::lastScene, Ref::SceneType::MainMenu) << "so the flight resumed rather than launched";
  ASSERT_TRUE(Ref::controller);
  EXPECT_EQ(Ref::controller->vessels.size(), 1u);

  // A world without a controlled vessel: the exit goes to the main menu.
  Ref::mainVessel->DestroyVessel();
  // Leaves the flight as before, but now with its only vessel destroyed, so there is nothing for
  // the exit to resume.
  Ref::controller->BuildNew();
  eng.RunFrames(2, kFrame);
  ASSERT_TRUE(Build::main && Build::main->exitButton);
  EXPECT_EQ(ExitCaption(), "Build.Exit");
  EXPECT_FALSE(MainMenu::CanResumeGame()) << "the menu's resume is dimmed as well";
  Build::main->Exit();
  eng.RunFrames(2, kFrame);
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::MainMenu);
}

TEST_F(WorldResume, ALoadRestoresTheMapTheCameraAngleAndDistance) {
  Open(Ref::SceneType::Build);
  ASSERT_TRUE(Ref::mainVessel);
  eng.RunFrames(30, kFrame);
  Controller& c = *Ref::controller;
  Map* map = Ref::map.get();
  engine::Node* ui = eng.Find("Flight Interface");
  FlightCamera* camera = ui ? ui->GetComponent<FlightCamera>() : nullptr;
  ASSERT_TRUE(map && map->view() && camera && Ref::main && Ref::main->Camera);
  MapView& view = *map->view();
  // Taken before the map is first shown, as the reference for telling the flight view from the map
  // view after each load.
  const unsigned flightMask = Ref::main->Camera->cullingMask;
  // A save of the scene, through its text as a file holds it.
  auto saved = [] {
    // A text that fails to parse gives a default Quicksave instead of an empty optional; the
    // checks on the loaded values then have to show it.
    return GameSaver::FromText(GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("view")), "view", nullptr)
        .value_or(GameSaver::Quicksave{});
  };

  // Saved with the map shown, moved and zoomed, and the camera further out.
  map->ToggleMap();
  // The zoom ends up in mapPosition.z. The position set next passes 0 for z, yet the load is
  // expected to bring back 4e6, so moving the map must leave the zoom alone.
  view.UpdateMapZoom(4e6);
  view.UpdateMapPosition({1500, -800, 0});
  c.cameraDistanceGame = 75;
  const Planet* followed = view.followingPlanet;
  ASSERT_TRUE(followed);
  const GameSaver::Quicksave withMap = saved();
  EXPECT_TRUE(withMap.mapView);

  // Everything changed, then loaded back.
  map->ToggleMap();
  // Each value differs from the saved one, so a field the load forgets keeps its wrong value and
  // fails its check.
  view.UpdateMapZoom(9e6);
  view.UpdateMapPosition({0, 0, 0});
  c.cameraDistanceGame = 30;
  camera->camAngle = 123;
  camera->camAngularVelocity = 5;
  ASSERT_TRUE(GameSaver::LoadGame(withMap));
  EXPECT_TRUE(Ref::mapView);
  EXPECT_NE(Ref::main->Camera->cullingMask, flightMask) << "the camera looks at the map";
  EXPECT_EQ(view.followingPlanet, followed);
  EXPECT_NEAR(view.mapPosition.x, 1500, 1e-6);
  EXPECT_NEAR(view.mapPosition.y, -800, 1e-6);
  EXPECT_NEAR(view.mapPosition.z, 4e6, 1e-3);
  EXPECT_EQ(c.cameraDistanceGame, 75);
  // On the pad the ground is down: the camera is turned at once, not swung round over seconds.
  const float upright = std::remainder(Ref::mainVesselAngleToPlanet - 90, 360.f);
  EXPECT_NEAR(camera->camAngle, upright, 1e-4);
  EXPECT_EQ(camera->camAngularVelocity, 0);
  EXPECT_NEAR(Ref::main->Camera->node()->localRotation(), upright, 1e-4);
  // The fog distance is looked at only after frames have run, unlike the values above, which must
  // be right as soon as LoadGame returns.
  eng.RunFrames(2, kFrame);
  ASSERT_TRUE(Ref::planetManager);
  EXPECT_EQ(Ref::planetManager->fogDistance, 75) << "the fog follows the camera's distance";

  // Saved with the map hidden, loaded while it is shown: the flight view comes back.
  map->ToggleMap();
  ASSERT_FALSE(Ref::mapView);
  eng.RunFrames(2, kFrame);
  // The opposite case: this save has the map hidden, and the map is shown again before loading so
  // that the load has to switch it off.
  const GameSaver::Quicksave withoutMap = saved();
  map->ToggleMap();
  ASSERT_TRUE(GameSaver::LoadGame(withoutMap));
  EXPECT_FALSE(Ref::mapView);
  eng.RunFrames(2, kFrame);
  EXPECT_EQ(Ref::main->Camera->cullingMask, flightMask);
}

}  // namespace
}  // namespace apsis::test
