// The save/load menu used in the shipped build and flight scenes with synthetic keys and taps:
// saving under the time of a fixed clock or a typed name, the paged list, loading, and deleting
// after a confirmation.
#include <gtest/gtest.h>

#include <algorithm>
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

// Drives the menu as a player would: the helpers queue input and then run frames, in which the
// queued events take effect. Tests call Open first, because Ref::saving and Build::main belong to
// a loaded scene. Names, pages and selection are then read from the menu itself, and saved files
// through Blueprint or World.
class SavingMenu : public testing::UserDirTest {
 protected:
  SavingMenu() {
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    engine::Screen::SetSize(750, 1334);  // one pixel a reference unit
    eng.AddSystem<engine::InputSystem>();
    eng.AddSystem<engine::RenderSystem>(nullptr);
    app::RegisterScenes(eng);
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and this clock reads 5 March
    // 2024, 14:07:09. Timed saves are therefore named "20240305_140709".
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
  // These are static and outlive the fixture, so the next test would find the fixed clock, the old
  // vessel and shifted offsets. The body runs before eng is destroyed, so mainVessel is let go
  // first.
  ~SavingMenu() override {
    Saving::Menu::clock = nullptr;
    Ref::mainVessel = {};
    Ref::velocityOffset = Ref::positionOffset = {};
  }
  // The scene being left is written first, so LoadScene finds it as the current one. A failed
  // ASSERT ends this helper alone, so the tests check Build::main or Ref::mainVessel themselves.
  void Open(Ref::SceneType scene, Ref::SceneType from = Ref::SceneType::MainMenu) {
    Ref::currentScene = from;
    ASSERT_TRUE(Ref::LoadScene(scene));
    eng.RunFrames(2, kFrame);
    ASSERT_TRUE(Ref::saving);
  }
  // The keys all go down before the same frame, so {kLeftCtrl, 's'} arrives as one chord, and they
  // are released before a second frame. One call takes two frames.
  void Keys(std::initializer_list<engine::KeyCode> keys) {
    for (engine::KeyCode k : keys) engine::Input::Main().QueueKey(k, true);
    eng.Frame(kFrame);
    for (engine::KeyCode k : keys) engine::Input::Main().QueueKey(k, false);
    eng.Frame(kFrame);
  }
  // Empty both when no message is running and when there is no manager.
  std::string Message() const {
    return MenuManager::main && MenuManager::main->messageRunning() ? MenuManager::main->messageText() : "";
  }
  // A tap in the middle of the node, which must be on screen.
  void Tap(engine::Node* node) {
    ASSERT_TRUE(node && node->activeInHierarchy()) << (node ? node->name() : "no node");
    const engine::Rect r = node->GetComponent<engine::UIRect>()->PixelRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    // Press and release fall in separate frames, so the interface can react to one before the
    // other.
    engine::Input::Main().QueueTouchDown(3, at);
    eng.Frame(kFrame);
    engine::Input::Main().QueueTouchUp(3, at);
    eng.Frame(kFrame);
  }
  // The same with the mouse's left button.
  void Click(engine::Node* node) {
    ASSERT_TRUE(node && node->activeInHierarchy()) << (node ? node->name() : "no node");
    const engine::Rect r = node->GetComponent<engine::UIRect>()->PixelRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    // Kept apart from Tap because the menu tells them apart: a click on the name field leaves the
    // on-screen keyboard hidden, a tap brings it up.
    engine::Input::Main().QueueMouseButton(true, at);
    eng.Frame(kFrame);
    engine::Input::Main().QueueMouseButton(false, at);
    eng.Frame(kFrame);
  }
  engine::Node* Panel(const std::string& path) const { return menu().node()->Find("Menu/Panel/" + path); }
  // Entries are numbered through the whole list, not per page. A negative index turns into a huge
  // size_t, and at() throws.
  engine::Node* Entry(int i) const { return menu().saveFilesPool.at(static_cast<size_t>(i)).get(); }
  // Counted from the data folder, so the expected numbers follow when shipped designs are added or
  // removed. The comparison adds 1 for a match and 0 otherwise.
  static int ShippedCount() {
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(engine::files::DataDir() / "Blueprints"))
      n += f.path().extension() == ".bp";
    return n;
  }
  // Position in names, or -1 when the name is not listed; callers test for that before using it as
  // an index.
  int Index(const std::string& name) const {
    const auto& names = menu().names;
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
  }
  bool PanelShown() const { return menu().menuPanel && menu().menuPanel->activeInHierarchy(); }
  std::string PageLine() const { return menu().pageText ? menu().pageText->text : ""; }
  // activeSelf is the entry's own switch, so this tells which items the current page shows even if
  // a parent is hidden.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (size_t i = 0; i < menu().saveFilesPool.size(); ++i)
      if (menu().saveFilesPool[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
  }
  // Needs a successful Open before it, since Ref::saving is dereferenced here.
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
  // The shipped designs come first; enough of the player's follow that the last page holds one.
  const int shipped = ShippedCount();
  // The 1 added below is the timed save above. With 4 shipped designs and 6 a page, designs goes
  // from 1 to 2, because 4 + 1 + 2 = 7 leaves a remainder of 1; total is then 7, last is 6 and
  // lastPage is 1.
  int designs = 1;
  while ((shipped + 1 + designs) % Saving::Menu::savesPerPage != 1) ++designs;
  const int total = shipped + 1 + designs, last = total - 1, lastPage = last / Saving::Menu::savesPerPage;
  for (int i = 1; i <= designs; ++i) ASSERT_TRUE(Blueprint::CreateBlueprint("Design " + std::to_string(i), *design));

  // The list opens on the last page, with the last item alone.
  Keys({engine::keys::kLeftCtrl, 'o'});
  ASSERT_TRUE(menu().displayingLoadMenu);
  ASSERT_EQ(static_cast<int>(menu().names.size()), total);
  EXPECT_EQ(menu().shippedCount, shipped);
  EXPECT_EQ(menu().page, lastPage);
  EXPECT_EQ(Shown(), std::vector<int>{last}) << "off-page entries are hidden";
  EXPECT_EQ(PageLine(), std::to_string(lastPage + 1) + "/" + std::to_string(lastPage + 1));
  Keys({engine::keys::kDown});
  EXPECT_EQ(menu().selectedSave, 0);
  EXPECT_EQ(menu().page, 0) << "the arrow keys move the selection, and the page with it";
  // Page Up on the first page stops there and does not wrap round.
  Keys({kPageUp});
  EXPECT_EQ(menu().page, 0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  engine::Input::Main().QueueScroll(-1);
  eng.Frame(kFrame);
  EXPECT_EQ(menu().page, 1) << "the wheel pages";
  // With two pages the wheel has already reached the last one, so the list goes back first;
  // otherwise the next check could pass without a page change.
  menu().MovePage(-1000);
  menu().SetSelectedSave(last);
  EXPECT_EQ(menu().page, lastPage) << "selecting an item on another page goes there";

  // Delete asks first; confirmed, the file goes and the selection with it.
  menu().SetSelectedSave(shipped + 1);
  // Indices 0 to shipped - 1 are the shipped designs and index shipped is the timed save, older
  // than the rest, so "Design 1" follows at shipped + 1.
  EXPECT_EQ(menu().GetSelected(), "Design 1");
  menu().DeleteSelectedSave();
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(static_cast<int>(Blueprint::GetBlueprintNames().size()), designs + 1) << "nothing is deleted before the answer";
  MenuManager::main->ConfirmWarning();
  // The confirmation gets 12 frames, a fifth of a second, to take effect.
  eng.RunFrames(12, kFrame);
  EXPECT_EQ(static_cast<int>(Blueprint::GetBlueprintNames().size()), designs);
  EXPECT_EQ(menu().selectedSave, -1);
  EXPECT_EQ(static_cast<int>(menu().names.size()), total - 1);

  // A double click loads the design into the build area and closes the list.
  Build::main->LoadSave(Blueprint{});
  // The area is empty now, so the parts counted at the end must come from the double click.
  EXPECT_TRUE(Build::main->buildGrid->parts.empty());
  const int rocket = Index("Sounding Rocket");
  ASSERT_GE(rocket, 0);
  menu().SetSelectedSave(rocket);
  // The item is already selected, yet one click must leave the list open. No frame runs between
  // the two calls, so they count as a double click.
  menu().ClickEntry(rocket);
  EXPECT_TRUE(menu().displayingLoadMenu);
  menu().ClickEntry(rocket);
  EXPECT_FALSE(menu().displayingLoadMenu);
  EXPECT_EQ(Build::main->buildGrid->parts.size(), parts);
}

TEST_F(SavingMenu, FlightSceneSavesTypedAndTimedQuicksavesAndLoadsThem) {
  // The flight scene takes its rocket from this stored design, so it must be there before Open.
  ASSERT_TRUE(Ref::SaveJsonString(design->ToText(false), Saving::SaveKey::ToLaunch));
  Open(Ref::SceneType::Game, Ref::SceneType::Build);
  ASSERT_TRUE(Ref::mainVessel);
  World world = World::GetWorldByName();
  Keys({engine::keys::kLeftCtrl, 's'});
  EXPECT_EQ(world.GetQuicksavesList(), std::vector<std::string>{"20240305_140709"});

  // A typed name: Enter saves it, Esc would cancel.
  menu().OpenKeyboard();
  // The slash is dropped from the name, as it could not be part of a file name.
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
  // The older timed save is at 0, so 1 is "Moon base". Enter, which saved a name before, now loads
  // the selection.
  menu().SetSelectedSave(1);
  Keys({engine::keys::kReturn});
  ASSERT_TRUE(Ref::mainVessel);
  EXPECT_EQ(Ref::controller->vessels.size(), 1u);
  // The position was read some frames after the save was made, so a small distance is allowed.
  EXPECT_LT((Ref::mainVessel->GetGlobalPosition() - where).magnitude2d(), 0.01);
  EXPECT_FALSE(menu().displayingLoadMenu);
}

TEST_F(SavingMenu, ANewPlayerTapsTheBuildListAndLoadsAShippedDesign) {
  Open(Ref::SceneType::Build);
  ASSERT_TRUE(Build::main);
  engine::Node* loadButton = Build::main->node()->Find("Build UI/Load Button");
  Tap(loadButton);
  ASSERT_TRUE(PanelShown()) << "the Load button opens the list";
  EXPECT_EQ(static_cast<int>(menu().names.size()), ShippedCount()) << "only the shipped designs";
  const int orbiter = Index("Two-Stage Orbiter");
  ASSERT_GE(orbiter, 0);
  for (int i = 0; i < menu().shippedCount; ++i)
    EXPECT_TRUE(Entry(i)->Find("Example")->activeSelf()) << "shipped designs are marked";
  EXPECT_FALSE(menu().emptyText->activeSelf());
  // MovePage takes a step, not a page number: for item 7 seen from page 0 it is 7 / 6 - 0 = 1. Tap
  // needs the entry to be on screen.
  menu().MovePage(orbiter / Saving::Menu::savesPerPage - menu().page);

  // Shipped designs are never deleted.
  Tap(Entry(orbiter));
  EXPECT_EQ(menu().selectedSave, orbiter);
  EXPECT_TRUE(Entry(orbiter)->child(0)->activeSelf()) << "the selection is highlighted";
  Tap(Panel("Buttons/Delete"));
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_EQ(Message(), "示例设计不能删除");

  // The refused delete left the selection in place, so Load still has its item.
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
  // Shift holds for one letter: "M", then "oon", a space, a 1 that Backspace removes, and a 2 give
  // "Moon 2".
  for (const char* key : {"Key m", "Key o", "Key o", "Key n", "Space", "Key 1", "Backspace", "Key 2"})
    Tap(keys->Find(key));
  EXPECT_EQ(menu().typedName, "Moon 2");
  // The field adds a cursor mark that is not part of the name.
  EXPECT_EQ(menu().inputField->text, "Moon 2|");
  Tap(keys->Find("Done"));
  EXPECT_EQ(Blueprint::GetBlueprintNames(), std::vector<std::string>{"Moon 2"});
  EXPECT_FALSE(PanelShown());

  // Delete asks, and only the answer deletes.
  menu().StartLoadProcess();
  eng.Frame(kFrame);
  const int shipped = ShippedCount();
  ASSERT_EQ(static_cast<int>(menu().names.size()), shipped + 1);
  Tap(Entry(shipped));
  Tap(Panel("Buttons/Delete"));
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 1u);
  Tap(MenuManager::main->confirmButton());
  eng.RunFrames(12, kFrame);
  EXPECT_TRUE(Blueprint::GetBlueprintNames().empty());
  EXPECT_EQ(static_cast<int>(menu().names.size()), shipped);
  EXPECT_EQ(menu().selectedSave, -1);

  // Two items on a second page: the page buttons move between the pages.
  int designs = 1;
  while ((shipped + designs) % Saving::Menu::savesPerPage != 2) ++designs;
  // Adding 5 before dividing rounds up: 8 items make 13 / 6 = 2 pages. The page size is written as
  // 6 here and below, so it must change together with savesPerPage.
  const int total = shipped + designs, pages = (total + 5) / 6;
  for (int i = 1; i <= designs; ++i) ASSERT_TRUE(Blueprint::CreateBlueprint("Design " + std::to_string(i), *design));
  // The designs were written past the open menu; opening the list again picks them up.
  Tap(Panel("Close"));
  EXPECT_FALSE(PanelShown());
  menu().StartLoadProcess();
  eng.Frame(kFrame);
  EXPECT_EQ(PageLine(), std::to_string(pages) + "/" + std::to_string(pages));
  EXPECT_EQ(Shown(), (std::vector<int>{total - 2, total - 1}));
  Tap(Panel("List/Previous Page"));
  EXPECT_EQ(PageLine(), std::to_string(pages - 1) + "/" + std::to_string(pages));
  // The page shown as pages - 1 has index pages - 2, so with two pages it starts at item 0.
  const int first = (pages - 2) * 6;
  EXPECT_EQ(Shown(), (std::vector<int>{first, first + 1, first + 2, first + 3, first + 4, first + 5}));
  Tap(Entry(first + 5));
  const std::string selected = menu().GetSelected();
  Tap(Panel("List/Next Page"));
  EXPECT_EQ(Shown(), (std::vector<int>{total - 2, total - 1}));
  EXPECT_EQ(menu().GetSelected(), selected) << "paging keeps the selection";
}

TEST_F(SavingMenu, AMouseClickNamesAtTheDesktopKeysAndTheListOpensWithoutTheLastMessage) {
  Open(Ref::SceneType::Build);
  Build::main->LoadSave(*design);
  Keys({engine::keys::kLeftCtrl, 's'});
  EXPECT_EQ(Message(), "已保存");
  Keys({engine::keys::kLeftCtrl, 'o'});
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(Message(), "") << "the paused clock would keep it over the panel's title";

  // The mouse: typed at the desktop's keys, the list and its buttons stay in view.
  Click(Panel("Name Field"));
  ASSERT_TRUE(menu().naming);
  EXPECT_FALSE(menu().keyboard->activeSelf());
  EXPECT_TRUE(menu().listView->activeSelf());
  EXPECT_TRUE(menu().buttons->activeSelf());
  engine::Input::Main().QueueText("Moon");
  eng.Frame(kFrame);
  EXPECT_EQ(menu().typedName, "Moon");
  // A click on an item ends the naming, keeps the name and selects the item.
  const int last = static_cast<int>(menu().names.size()) - 1;
  // The one saved design comes after the shipped ones, on the last page, where the list opens, so
  // it can be clicked.
  Click(Entry(last));
  EXPECT_FALSE(menu().naming);
  EXPECT_EQ(menu().selectedSave, last);
  EXPECT_EQ(menu().typedName, "Moon");

  // A finger: the on-screen keys take the list's place.
  Tap(Panel("Name Field"));
  ASSERT_TRUE(menu().naming);
  EXPECT_TRUE(menu().keyboard->activeSelf());
  EXPECT_FALSE(menu().listView->activeSelf());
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
  // Twenty frames, a third of a second, let the dropdown open before its entry is tapped.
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
