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
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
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
    engine::Screen::SetSize(750, 1334);  // one pixel a reference unit
    eng.AddSystem<engine::InputSystem>();
    eng.AddSystem<engine::RenderSystem>(nullptr);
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
  std::string Message() const {
    return MenuManager::main && MenuManager::main->messageRunning() ? MenuManager::main->messageText() : "";
  }
  // A tap in the middle of the node, which must be on screen.
  void Tap(engine::Node* node) {
    ASSERT_TRUE(node && node->activeInHierarchy()) << (node ? node->name() : "no node");
    const engine::Rect r = node->GetComponent<engine::UIRect>()->PixelRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    engine::Input::Main().QueueTouchDown(3, at);
    eng.Frame(kFrame);
    engine::Input::Main().QueueTouchUp(3, at);
    eng.Frame(kFrame);
  }
  engine::Node* Panel(const std::string& path) const { return menu().node()->Find("Menu/Panel/" + path); }
  engine::Node* Entry(int i) const { return menu().saveFilesPool.at(static_cast<size_t>(i)).get(); }
  bool PanelShown() const { return menu().menuPanel && menu().menuPanel->activeInHierarchy(); }
  std::string PageLine() const { return menu().pageText ? menu().pageText->text : ""; }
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
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(Blueprint::CreateBlueprint("Design " + std::to_string(i), *design));

  // The three shipped designs and four of the player's make two pages; the list opens on the
  // last, with the seventh alone.
  Keys({engine::keys::kLeftCtrl, 'o'});
  ASSERT_TRUE(menu().displayingLoadMenu);
  EXPECT_EQ(menu().page, 1);
  EXPECT_EQ(Shown(), std::vector<int>{6}) << "off-page entries are hidden";
  EXPECT_EQ(PageLine(), "2/2");
  Keys({engine::keys::kDown});
  EXPECT_EQ(menu().selectedSave, 0);
  EXPECT_EQ(menu().page, 0) << "the arrow keys move the selection, and the page with it";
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
  menu().SetSelectedSave(4);
  EXPECT_EQ(menu().GetSelected(), "Design 1");
  menu().DeleteSelectedSave();
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 4u) << "nothing is deleted before the answer";
  MenuManager::main->ConfirmWarning();
  eng.RunFrames(12, kFrame);
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 3u);
  EXPECT_EQ(menu().selectedSave, -1);
  EXPECT_EQ(menu().names.size(), 6u);

  // A double click loads the design into the build area and closes the list.
  Build::main->LoadSave(Blueprint{});
  EXPECT_TRUE(Build::main->buildGrid->parts.empty());
  menu().MovePage(-10);
  ASSERT_EQ(menu().names.at(1), "Sounding Rocket");
  menu().ClickEntry(1);
  EXPECT_TRUE(menu().displayingLoadMenu);
  menu().ClickEntry(1);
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

TEST_F(SavingMenu, ANewPlayerTapsTheBuildListAndLoadsAShippedDesign) {
  Open(Ref::SceneType::Build);
  ASSERT_TRUE(Build::main);
  engine::Node* loadButton = Build::main->node()->Find("Build UI/Load Button");
  Tap(loadButton);
  ASSERT_TRUE(PanelShown()) << "the Load button opens the list";
  EXPECT_EQ(menu().names, (std::vector<std::string>{"Lander", "Sounding Rocket", "Two-Stage Orbiter"}));
  EXPECT_TRUE(Entry(2)->Find("Example")->activeSelf()) << "shipped designs are marked";
  EXPECT_FALSE(menu().emptyText->activeSelf());

  // Shipped designs are never deleted.
  Tap(Entry(2));
  EXPECT_EQ(menu().selectedSave, 2);
  EXPECT_TRUE(Entry(2)->child(0)->activeSelf()) << "the selection is highlighted";
  Tap(Panel("Buttons/Delete"));
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_EQ(Message(), "示例设计不能删除");

  Tap(Panel("Buttons/Load"));
  EXPECT_FALSE(PanelShown());
  ASSERT_FALSE(Build::main->buildGrid->parts.empty());
  EXPECT_EQ(Message(), "已加载");
}

TEST_F(SavingMenu, BuildPanelNamesOnTheKeyboardDeletesWithConfirmationAndPages) {
  Open(Ref::SceneType::Build);
  Build::main->LoadSave(*design);
  menu().StartLoadProcess();
  eng.Frame(kFrame);

  // Naming on the on-screen keyboard: shift once, letters, digits, space, backspace, done.
  Tap(Panel("Name Field"));
  ASSERT_TRUE(menu().naming);
  EXPECT_FALSE(menu().listView->activeSelf()) << "the keyboard takes the list's place";
  EXPECT_TRUE(menu().keyboard->activeSelf());
  engine::Node* keys = menu().keyboard.get();
  Tap(keys->Find("Shift"));
  EXPECT_EQ(keys->Find("Key m/Text")->GetComponent<engine::UIText>()->text, "M") << "the caps follow shift";
  for (const char* key : {"Key m", "Key o", "Key o", "Key n", "Space", "Key 1", "Backspace", "Key 2"})
    Tap(keys->Find(key));
  EXPECT_EQ(menu().typedName, "Moon 2");
  EXPECT_EQ(menu().inputField->text, "Moon 2|");
  Tap(keys->Find("Done"));
  EXPECT_EQ(Blueprint::GetBlueprintNames(), std::vector<std::string>{"Moon 2"});
  EXPECT_FALSE(PanelShown());

  // Delete asks, and only the answer deletes.
  menu().StartLoadProcess();
  eng.Frame(kFrame);
  ASSERT_EQ(menu().names.size(), 4u);
  Tap(Entry(3));
  Tap(Panel("Buttons/Delete"));
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 1u);
  Tap(MenuManager::main->confirmButton());
  eng.RunFrames(12, kFrame);
  EXPECT_TRUE(Blueprint::GetBlueprintNames().empty());
  EXPECT_EQ(menu().names.size(), 3u);
  EXPECT_EQ(menu().selectedSave, -1);

  // Eight items: two pages, the page buttons move between them.
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(Blueprint::CreateBlueprint("Design " + std::to_string(i), *design));
  Tap(Panel("Close"));
  EXPECT_FALSE(PanelShown());
  menu().StartLoadProcess();
  eng.Frame(kFrame);
  EXPECT_EQ(PageLine(), "2/2");
  EXPECT_EQ(Shown(), (std::vector<int>{6, 7}));
  Tap(Panel("List/Previous Page"));
  EXPECT_EQ(PageLine(), "1/2");
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  Tap(Entry(5));
  Tap(Panel("List/Next Page"));
  EXPECT_EQ(Shown(), (std::vector<int>{6, 7}));
  EXPECT_EQ(menu().GetSelected(), "Design 3") << "paging keeps the selection";
}

TEST_F(SavingMenu, FlightMenuSavesAndLoadsByTaps) {
  ASSERT_TRUE(Ref::SaveJsonString(design->ToText(false), Saving::SaveKey::ToLaunch));
  Open(Ref::SceneType::Game, Ref::SceneType::Build);
  ASSERT_TRUE(Ref::mainVessel);
  World world = World::GetWorldByName();
  engine::Node* canvas = nullptr;
  for (const auto& root : eng.roots())
    if (!canvas) canvas = root->Find("Flight Canvas");
  ASSERT_TRUE(canvas);

  // With no quicksaves the panel says so, and nothing is left on the message line once it closes.
  Tap(canvas->Find("Menu Button"));
  eng.RunFrames(20, kFrame);
  Tap(canvas->Find("Dropdown/Dropdown Menu/Load"));
  ASSERT_TRUE(PanelShown());
  EXPECT_TRUE(menu().emptyText->activeInHierarchy());
  EXPECT_EQ(Message(), "");
  Tap(Panel("Close"));
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Message(), "");

  Tap(canvas->Find("Menu Button"));
  eng.RunFrames(20, kFrame);
  Tap(canvas->Find("Dropdown/Dropdown Menu/Save"));
  EXPECT_EQ(world.GetQuicksavesList(), std::vector<std::string>{"20240305_140709"});
  const Double3 where = Ref::mainVessel->GetGlobalPosition();
  Ref::mainVessel->DestroyVessel();
  eng.Frame(kFrame);

  Tap(canvas->Find("Menu Button"));
  eng.RunFrames(20, kFrame);
  Tap(canvas->Find("Dropdown/Dropdown Menu/Load"));
  ASSERT_EQ(menu().names.size(), 1u);
  Tap(Entry(0));
  Tap(Panel("Buttons/Load"));
  ASSERT_TRUE(Ref::mainVessel);
  EXPECT_LT((Ref::mainVessel->GetGlobalPosition() - where).magnitude2d(), 0.01);
  EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace apsis::test
