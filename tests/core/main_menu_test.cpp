/*
 * Runs the real main menu scene frame by frame and checks what a player would see and cause with
 * touches and keys. The fixture registers component types and scenes, loads the menu and waits for
 * its interface; the tests then queue input, run frames so that it is handled, and read nodes,
 * panels, settings and the scene name. Store entries and the static members of Ref and MenuManager
 * carry state from one menu start to the next, which several tests use by opening the menu a
 * second time.
 */
#include "core/main_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_types.hpp"
#include "core/localization_manager.hpp"
#include "core/localization_text.hpp"
#include "core/menu_keyboard.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "app/scenes.hpp"
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/node.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/store.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "rewards/check_in.hpp"
#include "rewards/panels/build_tutorial_panel.hpp"
#include "rewards/panels/reward_panels.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

// Run(0.6) therefore takes 36 frames.
constexpr double kFrame = 1.0 / 60;

// Searches depth first, the node itself before its children, and returns the first match or null.
// Inactive nodes are found too, which the test of the hidden interface needs. Names such as
// "Label" occur under many buttons, so those are searched from the button and not from the roots.
engine::Node* FindIn(engine::Node& node, std::string_view name) {
  if (node.name() == name) return &node;
  for (size_t i = 0; i < node.childCount(); ++i)
    if (engine::Node* hit = FindIn(*node.child(i), name)) return hit;
  return nullptr;
}

class MainMenuTest : public testing::UserDirTest {
 protected:
  void SetUp() override {
    
    app::RegisterComponentTypes();
    // The manager is dropped before the language is stored, so that its next use reads "zh"; the
    // label texts expected below are Chinese.
    LocalizationManager::ResetInstance();
    engine::Store::Main().SetString("lang", "zh");
    // Checked in today: the menu opens bare (the check-in panel has its own tests below).
    engine::Store::Main().SetString(rewards::CheckIn::kTimeKey,
                                    rewards::CheckIn::FormatTime(std::chrono::system_clock::now()));
    // This static flag outlives a scene and a test; left true, it would open the tutorial over the
    // menu.
    Ref::openTutorial = false;
    engine::Screen::SetSize(750, 1334);
    eng.AddSystem<engine::InputSystem>();
    eng.AddSystem<engine::RenderSystem>(nullptr);
    app::RegisterScenes(eng);
    Open();
  }
  void TearDown() override {
    LocalizationManager::ResetInstance();
    
  }
  // The menu scene with its interface shown.
  void Open() {
    eng.LoadScene("MainMenu");
    // The interface appears half a second after the start, and the buttons can't be tapped before
    // that.
    Run(0.6);
    ASSERT_EQ(eng.sceneName(), "MainMenu");
    // Each load builds the scene anew, so the pointer has to be fetched again after it.
    menu = Find("MainMenu")->GetComponent<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }
  engine::Node* Find(std::string_view name) {
    for (const auto& root : eng.roots())
      if (engine::Node* hit = FindIn(*root, name)) return hit;
    return nullptr;
  }
  void Run(double seconds) {
    // The small allowance absorbs rounding in the summed frame times. Without it a sum just below
    // the end would cost one more frame, 7 instead of 6 for Run(0.1).
    const double end = eng.time() + seconds - 1e-9;
    while (eng.time() < end) eng.Frame(kFrame);
  }
  // Touches the screen at the button's position instead of calling the button, so anything lying
  // above it gets the touch. Press and release go into separate frames with the same touch number;
  // a tap thus takes two frames.
  void Tap(std::string_view button) {
    engine::Node* node = Find(button);
    ASSERT_NE(node, nullptr) << button;
    const engine::Vec2 at = node->GetComponent<engine::UIRect>()->PixelPosition();
    engine::Input::Main().QueueTouchDown(3, at);
    eng.Frame(kFrame);
    engine::Input::Main().QueueTouchUp(3, at);
    eng.Frame(kFrame);
  }
  // The release gets its own frame too, so that a second Key with the same code counts as a new
  // press.
  void Key(engine::KeyCode key) {
    engine::Input::Main().QueueKey(key, true);
    eng.Frame(kFrame);
    engine::Input::Main().QueueKey(key, false);
    eng.Frame(kFrame);
  }
  std::string Label(std::string_view button) { return FindIn(*Find(button), "Label")->GetComponent<engine::UIText>()->text; }

  engine::Engine eng;
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, InterfaceShowsHalfASecondAfterTheMenuStarts) {
  // SetUp has already waited for the interface, so the scene is loaded again to start the delay
  // from zero. One frame and 0.45 s come to about 0.467 s, still hidden; another 0.1 s gives about
  // 0.567 s, past the half second.
  eng.LoadScene("MainMenu");
  eng.Frame(kFrame);
  engine::Node* ui = Find("Interface");
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->activeSelf());
  Run(0.45);
  EXPECT_FALSE(ui->activeSelf());
  Run(0.1);
  EXPECT_TRUE(ui->activeSelf());
}

TEST_F(MainMenuTest, WithoutASavedFlightResumeIsDimmedAndDoesNothing) {
  EXPECT_FALSE(MainMenu::CanResumeGame());
  EXPECT_FLOAT_EQ(menu->resumeButtonText->color.a, MainMenu::kDimmedAlpha);
  Tap("ResumeButton");
  Run(0.1);
  EXPECT_EQ(eng.sceneName(), "MainMenu");
  // A load that was requested but not yet carried out would leave the scene name unchanged, so
  // both are checked.
  EXPECT_FALSE(eng.sceneLoadPending());
}

TEST_F(MainMenuTest, FirstNewRocketGoesThroughTheTutorialThenStraightToBuild) {
  ASSERT_FALSE(engine::Store::Main().Has(MainMenu::kFirstPlayGame));
  Tap("NewRocketButton");
  eng.Frame(kFrame);
  // While the first-play entry is missing, the button opens the tutorial and the scene stays. The
  // rocket scene loads only from the tutorial's last page.
  auto* tutorial = rewards::HGameUI::GetPanel<rewards::BuildTutorialPanel>();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(eng.sceneName(), "MainMenu");
  Tap("NewRocketButton");  // under the tutorial: the tap does not reach it
  EXPECT_EQ(eng.sceneName(), "MainMenu");
  EXPECT_FALSE(eng.sceneLoadPending());
  while (tutorial->pageIndex < tutorial->pageCount() - 1) Tap("NextBtn");
  // The loop above taps "NextBtn" once less than there are pages, for example twice for three, and
  // so ends on the page with the start button.
  Tap("StartBtn");
  eng.Frame(kFrame);
  EXPECT_EQ(eng.sceneName(), "Build");
  EXPECT_EQ(engine::Store::Main().GetInt(MainMenu::kFirstPlayGame), 1);
  EXPECT_EQ(Ref::lastScene, Ref::SceneType::MainMenu);
  // The entry is stored now, so the same button on a fresh menu skips the tutorial.
  Open();
  Tap("NewRocketButton");
  eng.Frame(kFrame);
  EXPECT_EQ(eng.sceneName(), "Build");
  EXPECT_EQ(engine::Store::Main().GetInt(MainMenu::kFirstPlayGame), 1);
}

TEST_F(MainMenuTest, ReturningWithATutorialRequestOpensItOnce) {
  Ref::openTutorial = true;
  // Loads the scene directly, since the request must be picked up at the menu's start and is
  // checked two frames later.
  eng.LoadScene("MainMenu");
  eng.Frame(kFrame);
  eng.Frame(kFrame);
  EXPECT_FALSE(Ref::openTutorial);
  auto* tutorial = rewards::HGameUI::GetPanel<rewards::BuildTutorialPanel>();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->pageIndex, 0);
  Key(engine::keys::kEscape);  // closes the tutorial, asks nothing
  eng.Frame(kFrame);
  EXPECT_EQ(rewards::HGameUI::GetPanel<rewards::BuildTutorialPanel>(), nullptr);
  EXPECT_FALSE(MenuManager::main->warningOpen());
  // The menu cleared the flag when it opened the tutorial, so another start must not show it
  // again.
  Open();
  EXPECT_EQ(rewards::HGameUI::GetPanel<rewards::BuildTutorialPanel>(), nullptr);
}

// A fresh player has a check-in due: the panel opens over the menu and has the keys while it is open.
TEST_F(MainMenuTest, ADueCheckInOpensItsPanelOverTheMenuWhichTheMenuButtonsOpenToo) {
  // SetUp stored a check-in for today; without that entry one is due at the next menu start.
  engine::Store::Main().Delete(rewards::CheckIn::kTimeKey);
  Open();
  auto* checkIn = rewards::HGameUI::GetPanel<rewards::CheckInPanel>();
  ASSERT_NE(checkIn, nullptr);
  // On a bare menu this key would move the focus from "NewRocketButton" to "QuitButton".
  Key(engine::keys::kDown);
  EXPECT_EQ(Find("MainMenu")->GetComponent<MenuKeyboard>()->FocusedButton()->name(), "NewRocketButton")
      << "the menu's keys wait under the panel";
  Key(engine::keys::kEscape);
  // A closed panel is looked for only after one more frame, here and below.
  eng.Frame(kFrame);
  EXPECT_EQ(rewards::HGameUI::GetPanel<rewards::CheckInPanel>(), nullptr);
  EXPECT_FALSE(MenuManager::main->warningOpen()) << "Esc closed the panel and did not ask to quit";
  // Still due, but not opened again until the next menu start; the menu's button opens it.
  Tap("CheckInButton");
  ASSERT_NE(rewards::HGameUI::GetPanel<rewards::CheckInPanel>(), nullptr);
  Key(engine::keys::kReturn);  // claims; the notice comes on top and takes the next Enter
  ASSERT_NE(rewards::HGameUI::GetPanel<rewards::GetRewardPanel>(), nullptr);
  EXPECT_EQ(engine::Store::Main().GetInt(rewards::CheckIn::kDayKey), 1);
  Key(engine::keys::kReturn);
  eng.Frame(kFrame);
  EXPECT_EQ(rewards::HGameUI::GetPanel<rewards::GetRewardPanel>(), nullptr);
  // Enter closed only the notice on top; the check-in panel below it stays open.
  EXPECT_NE(rewards::HGameUI::GetPanel<rewards::CheckInPanel>(), nullptr);
  Key(engine::keys::kEscape);
  eng.Frame(kFrame);
  Open();  // checked in today: a fresh menu stays bare
  EXPECT_EQ(rewards::HGameUI::GetPanel<rewards::CheckInPanel>(), nullptr);
  Tap("TaskButton");
  EXPECT_NE(rewards::HGameUI::GetPanel<rewards::TaskPanel>(), nullptr);
  // The value is true while a panel is open and must fall back to false once it has closed, or Esc
  // would not be the menu's own again.
  EXPECT_TRUE(MenuManager::EnabledMenuBack());
  Key(engine::keys::kEscape);
  eng.Frame(kFrame);
  EXPECT_EQ(rewards::HGameUI::GetPanel<rewards::TaskPanel>(), nullptr);
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
}

TEST_F(MainMenuTest, EachToggleFlipsItsSettingAndLabelAtOnce) {
  using Saving::SettingKey;
  struct Case {
    const char* button;
    SettingKey setting;
    const char* before;
    const char* after;
  } cases[] = {
      {"MusicToggle", SettingKey::disableMusic, "音乐: 开启", "音乐: 关闭"},
      {"SoundToggle", SettingKey::disableSound, "音效: 开启", "音效: 关闭"},
      {"FpsToggle", SettingKey::disable60fps, "帧率: 60", "帧率: 30"},
      {"RotationToggle", SettingKey::disableAutoRotate, "屏幕自动旋转: 开启", "屏幕自动旋转: 关闭"},
      {"InfiniteFuelToggle", SettingKey::infiniteFuel, "无限燃料: 关闭", "无限燃料: 开启"},
      {"NoDragToggle", SettingKey::noDrag, "无空气阻力: 关闭", "无空气阻力: 开启"},
      {"UnbreakableToggle", SettingKey::unbreakableParts, "无损耗部件: 关闭", "无损耗部件: 开启"},
      {"NoGravityToggle", SettingKey::noGravity, "无重力: 关闭", "无重力: 开启"},
  };
  // Every setting reads true after its tap, though the first four labels turn to off or 30 and the
  // last four to on. The first four settings store that something is disabled, so for "FpsToggle"
  // true means 30 frames.
  for (const Case& c : cases) {
    EXPECT_EQ(Label(c.button), c.before);
    Tap(c.button);
    EXPECT_EQ(Label(c.button), c.after);
    EXPECT_TRUE(Saving::LoadSetting(c.setting)) << c.button;
  }
  EXPECT_FALSE(Find("Soundtrack")->activeSelf());  // music off at once
  EXPECT_EQ(eng.targetFrameRate(), 30);
  EXPECT_EQ(engine::Audio::masterVolume(), 0);
  // A second tap must undo the effect as well as the first caused it: the soundtrack node is
  // active again, the rate is 60 and the volume 1.
  Tap("MusicToggle");
  Tap("FpsToggle");
  Tap("SoundToggle");
  EXPECT_TRUE(Find("Soundtrack")->activeSelf());
  EXPECT_EQ(eng.targetFrameRate(), 60);
  EXPECT_EQ(engine::Audio::masterVolume(), 1);
}

TEST_F(MainMenuTest, ATapLightsTheButtonForAMoment) {
  engine::Node* glow = FindIn(*Find("SoundToggle"), "Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_FALSE(glow->activeSelf());
  Tap("SoundToggle");
  EXPECT_TRUE(glow->activeSelf());
  // The two frames of the tap are too short for the glow to end; a quarter of a second more is
  // enough.
  Run(0.25);
  EXPECT_FALSE(glow->activeSelf());
}

TEST_F(MainMenuTest, LanguageToggleShowsEveryTextInEnglishWithinAFrame) {
  // Turning the music off first gives its label a state other than the default, so the English
  // text must carry the setting and not just the name.
  Tap("MusicToggle");
  Tap("LanguageToggle");
  EXPECT_EQ(engine::Store::Main().GetString("lang"), "en");
  EXPECT_EQ(Label("MusicToggle"), "Music: Off");
  EXPECT_EQ(Label("LanguageToggle"), "Language: English");
  EXPECT_EQ(Label("FpsToggle"), "Frame rate: 60");
  eng.Frame(kFrame);
  const LocalizationManager& loc = LocalizationManager::GetInstance();
  std::vector<LocalizationText*> texts;
  for (const auto& root : eng.roots()) root->GetComponentsInChildren(texts, true);
  // Keeps the loop below from passing because no texts were found. That loop compares each text
  // with dic2, the English column, under the component's own key.
  ASSERT_GE(texts.size(), 5u);
  for (LocalizationText* t : texts)
    EXPECT_EQ(t->node()->GetComponent<engine::UIText>()->text, loc.dic2.at(t->key)) << t->key;
  EXPECT_EQ(Label("NewRocketButton"), "Build a new rocket");
}

TEST_F(MainMenuTest, ArrowKeysMoveTheFocusAndEnterPressesTheFocusedButton) {
  auto* keyboard = Find("MainMenu")->GetComponent<MenuKeyboard>();
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->FocusedButton()->name(), "NewRocketButton");
  // The frame is moved under the focused button, so its parent tells where the focus is drawn.
  EXPECT_EQ(Find("FocusFrame")->parent()->name(), "NewRocketButton");
  Key(engine::keys::kUp);
  EXPECT_EQ(keyboard->FocusedButton()->name(), "ResumeButton");
  Key(engine::keys::kDown);
  // The first Down only undoes the Up before it; this one goes on to "QuitButton".
  Key(engine::keys::kDown);
  EXPECT_EQ(keyboard->FocusedButton()->name(), "QuitButton");
  Key(engine::keys::kDown);
  Key(engine::keys::kRight);
  EXPECT_EQ(keyboard->FocusedButton()->name(), "SoundToggle");
  for (int i = 0; i < 4; ++i) Key(engine::keys::kDown);
  EXPECT_EQ(keyboard->FocusedButton()->name(), "ExportButton");
  Key(engine::keys::kDown);  // nothing further down: the focus stays
  EXPECT_EQ(keyboard->FocusedButton()->name(), "ExportButton");
  // Four steps up match the four that moved down. Had the fifth Down been remembered at the bottom
  // edge, this would end one button below "SoundToggle".
  for (int i = 0; i < 4; ++i) Key(engine::keys::kUp);
  EXPECT_EQ(keyboard->FocusedButton()->name(), "SoundToggle");
  EXPECT_EQ(Find("FocusFrame")->parent()->name(), "SoundToggle");
  // Space presses the focused button. Sound is on by default, so one press leaves disableSound
  // true.
  Key(engine::keys::kSpace);
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::disableSound));
}

TEST_F(MainMenuTest, EscapeAsksBeforeQuitting) {
  Key(engine::keys::kEscape);
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(MenuManager::main->warningText->text, "要退出游戏吗？");
  Key(engine::keys::kBack);  // a second Esc cancels: Android's back button is one
  Run(0.2);
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_FALSE(eng.quitRequested());
  Key(engine::keys::kEscape);
  // The focus is still on "NewRocketButton". If Enter reached it as well, the tutorial would open
  // over the menu, so the key must go to the warning alone.
  Key(engine::keys::kReturn);  // Enter confirms the warning, not the focused button
  Run(0.2);
  // Quitting is only a request to the engine, which is why frames can still run and the scene is
  // still the menu.
  EXPECT_TRUE(eng.quitRequested());
  EXPECT_EQ(eng.sceneName(), "MainMenu");
}

// Every button stays on screen, apart from the others, and holds its label, in both languages.
TEST_F(MainMenuTest, LayoutFitsPortraitAndLandscapeWindowsOfAnySize) {
  const std::vector<std::string> buttons = {
      "ResumeButton", "NewRocketButton", "QuitButton", "MusicToggle", "SoundToggle", "FpsToggle",
      "RotationToggle", "InfiniteFuelToggle", "NoDragToggle", "UnbreakableToggle", "NoGravityToggle",
      "LanguageToggle", "ExportButton", "CheckInButton", "TaskButton"};
  const std::pair<int, int> sizes[] = {{540, 960},  {720, 1280}, {1080, 2400}, {600, 1300}, {800, 800},
                                       {1280, 720}, {1280, 800}, {1920, 1080}, {2560, 1080}, {1024, 768}};
  for (const char* lang : {"zh", "en"}) {
    LocalizationManager::GetInstance().setLang(lang);
    for (auto [w, h] : sizes) {
      engine::Screen::SetSize(w, h);
      // The language is set here without the toggle button, so the labels put together from a name
      // and a state are refreshed by hand.
      menu->UpdateSettingText(false);
      eng.Frame(kFrame);
      // Positions are read only after two frames with the new window size and texts.
      eng.Frame(kFrame);
      const std::string where = std::string(lang) + " " + std::to_string(w) + "x" + std::to_string(h) + ": ";
      std::vector<engine::Rect> rects;
      for (const auto& name : buttons) {
        engine::Node* b = Find(name);
        const engine::Rect r = b->GetComponent<engine::UIRect>()->PixelRect();
        // The right and bottom edges may pass the window by half a pixel for rounding: at a width
        // of 540, 540.4 passes and 540.6 fails. The left and top edges have no such allowance.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f)
            << where << name << " leaves the screen: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        // Compares with the earlier buttons only, which covers each pair once: 105 pairs for 15
        // buttons. Entry i of rects belongs to buttons[i] because both follow the same order.
        for (size_t i = 0; i < rects.size(); ++i) {
          const engine::Rect& o = rects[i];
          // One free axis is enough, and touching edges count as apart: a button starting at x 100
          // clears one that spans 0 to 100.
          const bool apart = r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
          EXPECT_TRUE(apart) << where << name << " overlaps " << buttons[i];
        }
        rects.push_back(r);
        auto* label = FindIn(*b, "Label")->GetComponent<engine::UIText>();
        // The label has to leave 8 units of the button's width free; on a button 200 wide it may
        // take up to 192.
        EXPECT_LE(label->PreferredSize().x, b->GetComponent<engine::UIRect>()->size().x - 8)
            << where << "\"" << label->text << "\" is wider than " << name;
      }
    }
  }
}

}  // namespace
}  // namespace apsis
