// The save/load menu used in the shipped build and flight scenes with synthetic keys and taps:
// saving under the time of a fixed clock or a typed name, the paged list, loading, and deleting
// after a confirmation.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "parts/blueprint.hpp"
#include "support/temp_folder.hpp"
#include "world/saving_menu.hpp"
#include "world/world.hpp"

namespace apsis::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr engine::KeyCode kPageUp = engine::keys::kScancodeBit | 75;

class SavingMenu : public testing::UserDirTest {
 protected:
  SavingMenu() {
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    eng.AddSystem<engine::InputSystem>();
    app::RegisterScenes(eng);
    Saving::Menu::clock = [] {
      std::tm t{};
      t.tm_year = 2024 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 5;
      t.tm_hour = 14;
      t.tm_min = 7;
      t.tm_sec = 9;
      return t;
    };
    design = Blueprint::Parse(*engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Sounding Rocket.bp"));
  }
  ~SavingMenu() override {
    Saving::Menu::clock = nullptr;
    Ref::mainVessel = {};
    Ref::velocityOffset = Ref::positionOffset = {};
  }
  void Open(Ref::SceneType scene, Ref::SceneType from = Ref::SceneType::MainMenu) {
    Ref::currentScene = from;
    ASSERT_TRUE(Ref::LoadScene(scene));
    eng.RunFrames(2, kFrame);
    ASSERT_TRUE(Ref::saving);
  }
  void Keys(std::initializer_list<engine::KeyCode> keys) {
    for (engine::KeyCode k : keys) engine::Input::Main().QueueKey(k, true);
    eng.Frame(kFrame);
    for (engine::KeyCode k : keys) engine::Input::Main().QueueKey(k, false);
    eng.Frame(kFrame);
  }
  std::string Message() const { return MenuManager::main ? MenuManager::main->messageText() : ""; }
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (size_t i = 0; i < menu().saveFilesPool.size(); ++i)
      if (menu().saveFilesPool[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
  }
  Saving::Menu& menu() const { return *Ref::saving; }

  engine::Engine eng;
  std::optional<Blueprint> design;
};

TEST_F(SavingMenu, BuildSceneSavesListsPagesLoadsAndDeletesBlueprints) {
  Open(Ref::SceneType::Build);
  ASSERT_TRUE(design && Build::main);
  Keys({engine::keys::kLeftCtrl, 's'});
  EXPECT_EQ(Message(), "无法保存空的场景");
  Build::main->LoadSave(*design);
  const size_t parts = Build::main->buildGrid->parts.size();
  ASSERT_GT(parts, 0u);
  Keys({engine::keys::kLeftCtrl, 's'});
  EXPECT_EQ(Blueprint::GetBlueprintNames(), std::vector<std::string>{"20240305_140709"});
  EXPECT_EQ(Message(), "已保存");
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(Blueprint::CreateBlueprint("Design " + std::to_string(i), *design));

  // Seven items make two pages; the list opens on the last, with the seventh alone.
  Keys({engine::keys::kLeftCtrl, 'o'});
  ASSERT_TRUE(menu().displayingLoadMenu);
  EXPECT_EQ(menu().page, 1);
  EXPECT_EQ(Shown(), std::vector<int>{6}) << "off-page entries are hidden";
  EXPECT_EQ(Message(), "2/2:  Design 6");
  Keys({engine::keys::kDown});
  EXPECT_EQ(menu().selectedSave, 0);
  EXPECT_EQ(menu().page, 0) << "the arrow keys move the selection, and the page with it";
  EXPECT_EQ(Message(), "1/2:  [20240305_140709]  Design 1  Design 2  Design 3  Design 4  Design 5");
  Keys({kPageUp});
  EXPECT_EQ(menu().page, 0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  engine::Input::Main().QueueScroll(-1);
  eng.Frame(kFrame);
  EXPECT_EQ(menu().page, 1) << "the wheel pages";
  menu().MovePage(-1);
  menu().SetSelectedSave(6);
  EXPECT_EQ(menu().page, 1) << "selecting an item on the next page goes there";

  // Delete asks first; confirmed, the file goes and the selection with it.
  menu().SetSelectedSave(1);
  menu().DeleteSelectedSave();
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 7u) << "nothing is deleted before the answer";
  MenuManager::main->ConfirmWarning();
  eng.RunFrames(12, kFrame);
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 6u);
  EXPECT_EQ(menu().selectedSave, -1);
  EXPECT_EQ(menu().names.size(), 6u);

  // A double click loads the design into the build area and closes the list.
  Build::main->LoadSave(Blueprint{});
  EXPECT_TRUE(Build::main->buildGrid->parts.empty());
  menu().MovePage(-10);
  menu().ClickEntry(0);
  EXPECT_TRUE(menu().displayingLoadMenu);
  menu().ClickEntry(0);
  EXPECT_FALSE(menu().displayingLoadMenu);
  EXPECT_EQ(Build::main->buildGrid->parts.size(), parts);
}

TEST_F(SavingMenu, FlightSceneSavesTypedAndTimedQuicksavesAndLoadsThem) {
  ASSERT_TRUE(Ref::SaveJsonString(design->ToText(false), Saving::SaveKey::ToLaunch));
  Open(Ref::SceneType::Game, Ref::SceneType::Build);
  ASSERT_TRUE(Ref::mainVessel);
  World world = World::GetWorldByName();
  Keys({engine::keys::kLeftCtrl, 's'});
  EXPECT_EQ(world.GetQuicksavesList(), std::vector<std::string>{"20240305_140709"});

  // A typed name: Enter saves it, Esc would cancel.
  menu().OpenKeyboard();
  engine::Input::Main().QueueText("Moon/ base");
  eng.Frame(kFrame);
  Keys({engine::keys::kReturn});
  EXPECT_EQ(world.GetQuicksavesList(), (std::vector<std::string>{"20240305_140709", "Moon base"}));
  menu().OpenKeyboard();
  engine::Input::Main().QueueText("never");
  eng.Frame(kFrame);
  Keys({engine::keys::kEscape});
  EXPECT_EQ(world.GetQuicksavesList().size(), 2u);
  EXPECT_FALSE(MenuManager::main->warningOpen()) << "the menu's Esc does not ask to leave the flight";
  EXPECT_FALSE(menu().naming);

  // The rocket is lost; loading the quicksave brings it back.
  const Double3 where = Ref::mainVessel->GetGlobalPosition();
  Ref::mainVessel->DestroyVessel();
  eng.Frame(kFrame);
  ASSERT_FALSE(Ref::mainVessel);
  Keys({engine::keys::kLeftCtrl, 's'});
  EXPECT_EQ(Message(), "无法保存一个没有控制器的火箭");
  Keys({engine::keys::kLeftCtrl, 'o'});
  ASSERT_EQ(menu().names.size(), 2u);
  menu().SetSelectedSave(1);
  Keys({engine::keys::kReturn});
  ASSERT_TRUE(Ref::mainVessel);
  EXPECT_EQ(Ref::controller->vessels.size(), 1u);
  EXPECT_LT((Ref::mainVessel->GetGlobalPosition() - where).magnitude2d(), 0.01);
  EXPECT_FALSE(menu().displayingLoadMenu);
}

}  // namespace
}  // namespace apsis::test
