/*
 * Checks how scenes are entered and left: what Ref's static state holds when other objects start,
 * when a requested switch takes place and what the menu shows after loading. A test registers
 * scenes, asks for one with LoadScene and runs frames, since the request takes effect only between
 * frames. Ref's static fields outlive both scenes and tests, so the fixture resets those that
 * would carry over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/scene_frame.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_text.hpp"
#include "planets/asset_loader.hpp"
#include "save/saving_paths.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

constexpr double kFrame = 1.0 / 60;

// Records what the global state looked like when an ordinary object of the scene started.
struct StartProbe : engine::Behaviour {
  // Must be set before the first frame, because Start calls it without a check.
  std::function<void()> onStart;
  void Start() override { onStart(); }
};

// Calls fn once, in its first Update.
struct UpdateOnce : engine::Behaviour {
  std::function<void()> fn;
  // The function is taken out of the member before it is called, so later updates find it empty
  // and cannot run it again.
  void Update() override {
    if (fn) std::exchange(fn, nullptr)();
  }
};

class RefSceneTest : public testing::UserDirTest {
 protected:
  void SetUp() override {
    app::RegisterComponentTypes();
    Ref::currentScene = Ref::lastScene = Ref::SceneType::MainMenu;
    Ref::openTutorial = Ref::loadLaunchedRocket = false;
  }
  // Registers the three scenes, each with a probe that starts before the scene's Ref would if
  // starting followed creation order.
  void RegisterProbedScenes() {
    for (auto scene : {Ref::SceneType::MainMenu, Ref::SceneType::Build, Ref::SceneType::Game}) {
      // The scene is captured by value, because the function runs at load time, long after the
      // loop variable is gone.
      eng.RegisterScene(std::string(Ref::SceneName(scene)), [this, scene] {
        auto* probe = engine::Node::Create("Probe")->AddComponent<StartProbe>();
        probe->onStart = [this] {
          // Each start adds one entry ending in a semicolon, such as "Build+tutorial;", so the
          // text shows how many probes started as well as what they saw.
          seen += std::string(Ref::SceneName(Ref::currentScene)) + (Ref::openTutorial ? "+tutorial" : "") +
                  (Ref::main ? "" : " without main") + (Ref::infiniteFuel ? "+fuel" : "") + ";";
        };
        BuildSceneFrame(scene);
      });
    }
  }

  engine::Engine eng;
  std::string seen;
};

TEST_F(RefSceneTest, RefStartsBeforeTheOtherObjectsOfItsScene) {
  RegisterProbedScenes();
  // Stored before the scene loads, so that Ref finds it when it starts and the probe can already
  // see it.
  Saving::SaveSetting(Saving::SettingKey::infiniteFuel, true);
  eng.LoadScene("Game");
  eng.Frame(kFrame);
  EXPECT_EQ(seen, "Game+fuel;");
  EXPECT_EQ(Ref::main->CurrentScene, Ref::SceneType::Game);
  EXPECT_TRUE(Ref::infiniteFuel);
  EXPECT_FALSE(Ref::noDrag);
}

TEST_F(RefSceneTest, SwitchHappensAfterTheFrameAndRemembersTheSceneLeft) {
  RegisterProbedScenes();
  eng.LoadScene("MainMenu");
  eng.Frame(kFrame);
  seen.clear();

  auto* caller = engine::Node::Create("Caller")->AddComponent<UpdateOnce>();
  // The request is made in the middle of a frame. The old scene must stay current until that frame
  // is over, since its objects are still being updated.
  caller->fn = [this] {
    EXPECT_TRUE(Ref::LoadScene(Ref::SceneType::Build));
    Ref::openTutorial = true;  // set after the call, still seen by the new scene
    EXPECT_EQ(eng.sceneName(), "MainMenu");
    EXPECT_EQ(Ref::currentScene, Ref::SceneType::MainMenu);
  };
  // The first frame runs the caller and ends with the switch; the second starts the objects of the
  // new scene.
  eng.Frame(kFrame);
  eng.Frame(kFrame);
  EXPECT_EQ(eng.sceneName(), "Build");
  EXPECT_EQ(seen, "Build+tutorial;");
  EXPECT_EQ(Ref::lastScene, Ref::SceneType::MainMenu);
  EXPECT_EQ(Ref::LastScene(), Ref::SceneType::MainMenu);
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::Build);

  Ref::LoadScene(Ref::SceneType::Game);
  eng.Frame(kFrame);
  eng.Frame(kFrame);
  // Build was itself entered by a switch, so this shows that lastScene follows every move and does
  // not stay at the first one.
  EXPECT_EQ(Ref::lastScene, Ref::SceneType::Build);
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::Game);
}

TEST_F(RefSceneTest, TheFirstSceneAfterLoadingTellsOfBrokenPlanetFiles) {
  // Written before Initialize, which reads the planet folder; the content is no planet data, and
  // the message names the file without its extension.
  ASSERT_TRUE(engine::files::WriteTextAtomic(std::filesystem::path(Saving::PlanetDataLocation().path) / "Broken.txt", "\xE2\x97\x8F"));
  AssetLoader::Initialize(true);
  app::RegisterScenes(eng);
  eng.LoadScene("MainMenu");
  eng.Frame(kFrame);
  ASSERT_TRUE(MenuManager::main);
  EXPECT_EQ(MenuManager::main->messageText(), "加载 Planet 文件时出错: Broken");

  // Empties the line first, so a text found after the switch must have come from the new scene.
  MenuManager::ShowMsg("", 0.f, true);
  Ref::LoadScene(Ref::SceneType::Build);
  eng.Frame(kFrame);
  eng.Frame(kFrame);
  EXPECT_EQ(MenuManager::main->messageText(), "") << "told once per load";
}

TEST_F(RefSceneTest, UnknownSceneIsRefused) {
  engine::Engine bare;  // no scenes registered
  EXPECT_FALSE(Ref::LoadScene(Ref::SceneType::Game));
}

TEST_F(RefSceneTest, EachSceneOfTheGameHasItsRefAndMenuManager) {
  app::RegisterScenes(eng);
  EXPECT_EQ(eng.sceneNames().front(), "MainMenu");  // the scene every run starts in
  // MainMenu comes last, so it too is entered from another scene and not just as the first one.
  for (auto scene : {Ref::SceneType::Build, Ref::SceneType::Game, Ref::SceneType::MainMenu}) {
    Ref::LoadScene(scene);
    eng.Frame(kFrame);
    EXPECT_EQ(eng.sceneName(), Ref::SceneName(scene));
    // Every scene brings its own Ref and MenuManager, so both main pointers must be valid again
    // after each switch before they are followed.
    ASSERT_TRUE(Ref::main);
    EXPECT_EQ(Ref::main->CurrentScene, scene);
    EXPECT_TRUE(Ref::main->Camera);
    EXPECT_EQ(Ref::currentScene, scene);
    ASSERT_TRUE(MenuManager::main);
    EXPECT_TRUE(MenuManager::main->msgText);
    EXPECT_TRUE(MenuManager::main->confirmButton());
  }
}

}  // namespace
}  // namespace apsis
