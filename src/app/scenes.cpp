/*
 * Registers the builders of the three scenes and connects the hooks through which Ref, Vessel and
 * Build reach the world, sharing and rewards code. A builder makes the common frame first, then
 * adds what its scene needs. The build and flight scenes also get a saving menu, for blueprints
 * and quicksaves; the main menu gets the frame alone.
 */
#include "app/scenes.hpp"

#include <string>
#include <utility>

#include "buildscene/build.hpp"
#include "buildscene/build_scene.hpp"
#include "core/menu_manager.hpp"
#include "core/scene_frame.hpp"
#include "engine/engine.hpp"
#include "flight/controller.hpp"
#include "flight/game_scene.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "rewards/game_models.hpp"
#include "rewards/panels/reward_panels.hpp"
#include "rewards/scene_fsm.hpp"
#include "sharing/game_tracker.hpp"
#include "world/flight_saves.hpp"
#include "world/save_transfer.hpp"
#include "world/saving_menu.hpp"

namespace apsis::app {
namespace {

// The first scene of the run loads every asset; later scenes reuse the loader. The player hears
// once of each broken planet file.
void StartAssetLoader() {
  AssetLoader& loader = AssetLoader::Initialize(false);
  // Taking the list leaves it empty on the loader, so a later scene start does not show the same
  // messages again.
  for (const std::string& name : std::exchange(loader.brokenPlanetFiles, {}))
    MenuManager::ShowMsg("加载 Planet 文件时出错: " + name);
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  Ref::worldHasMainVessel = &WorldHasMainVessel;
  // Assigned as a whole, so registering again does not add the hooks twice.
  Ref::sceneStartHooks = {&sharing::GameTracker::Initialize, &SaveTranfer::Transfer, &StartAssetLoader,
                          &rewards::SceneFSM::HandleSceneLoaded};
  Vessel::raiseTask = [](const std::string& task) { rewards::GameArchievementModel::Raise(task); };
  Build::openLaunchPanel = [] { rewards::HGameUI::ShowPanel<rewards::GamePropPanel>(); };
  for (Ref::SceneType scene : {Ref::SceneType::MainMenu, Ref::SceneType::Build, Ref::SceneType::Game})
    engine.RegisterScene(std::string(Ref::SceneName(scene)), [scene] {
      // Must come first: the flight scene is created from this Ref, and the menus are stored in
      // it.
      Ref& ref = BuildSceneFrame(scene);
      if (scene == Ref::SceneType::Build) {
        CreateBuildScene();
        ref.Saving = engine::Handle<Saving::Menu>(Saving::CreateMenu(Saving::Menu::Kind::Blueprints));
      }
      if (scene == Ref::SceneType::Game) {
        // Without a controller there is nothing to hook saving to, but the quicksaves menu is
        // still made.
        if (Controller* controller = CreateGameScene(ref)) InstallSaveHooks(*controller);
        ref.Saving = engine::Handle<Saving::Menu>(Saving::CreateMenu(Saving::Menu::Kind::Quicksaves));
      }
    });
}

}  // namespace apsis::app
