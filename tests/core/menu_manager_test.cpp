/*
 * Drives the shipped menu layout through static calls and reads back the message line, the warning
 * window and the backdrop. The fixture lays the scene out with one frame; a test then shows
 * something and moves the clock with Run or eng.Frame, because fades and the delay after a button
 * press only progress as frames pass. The static calls and the menu pointer reach the same
 * component, so a test may act through one and check through the other. The last test makes the
 * same calls with no menu present.
 */
#include <gtest/gtest.h>

#include "core/localization_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "menu_fixture.hpp"

namespace apsis {
namespace {

using MenuManagerTest = MenuSceneTest;

// The node must carry the component asked for; neither helper checks.
engine::Vec2 SizeOf(engine::Node* node) { return node->GetComponent<engine::UIRect>()->sizeDelta; }
const engine::UIButton& HitBoxOf(engine::Node* node) { return *node->GetComponent<engine::UIButton>(); }

TEST_F(MenuManagerTest, MessageStaysOpaqueUntilItsLastSecondThenFades) {
  MenuManager::ShowMsg("Hello");
  EXPECT_EQ(menu->msgText->text, "Hello");
  EXPECT_FLOAT_EQ(menu->msgText->color.a, 1);
  // The default message lasts 3.5 s and its alpha is the seconds left, capped at 1. After 2.4 s
  // there are 1.1 s left, so it is still opaque.
  Run(2.4);
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
  Run(0.6);  // 0.5 s left
  EXPECT_NEAR(MenuManager::MessageAlpha(), 0.5, 1e-3);
  EXPECT_EQ(menu->msgText->color, (engine::Color{1, 1, 1, MenuManager::MessageAlpha()}));
  // 3.6 s in all is past the end, where alpha must be exactly 0, neither a small rest nor a
  // negative value.
  Run(0.6);
  EXPECT_EQ(menu->msgText->color.a, 0);
  EXPECT_FALSE(menu->messageRunning());
}

TEST_F(MenuManagerTest, TheMessageSitsOnADarkBandThatFitsItsTextAndFadesWithIt) {
  ASSERT_TRUE(menu->msgShade) << "white text alone is lost over a bright sky or a white rocket";
  for (const char* text : {"Saved", "Time warp is not possible below 30 km"}) {
    MenuManager::ShowMsg(text);
    // Measured again for each text, so a band that kept the size of the previous message would
    // fail on the longer one.
    const engine::Vec2 band = SizeOf(menu->msgShade->node()), words = menu->msgText->PreferredSize();
    EXPECT_GT(band.x, words.x) << text;
    EXPECT_GT(band.y, words.y) << text;
    EXPECT_FLOAT_EQ(menu->msgShade->color.a, MenuManager::kShadeAlpha);
  }
  // Longer than the 3.5 s a default message lasts, so the band has to be gone along with the
  // words.
  Run(4);
  EXPECT_EQ(menu->msgShade->color.a, 0);
}

// A milestone in English ran off both sides of a portrait screen, the launch warnings off both sides
// of a landscape one (the canvas keeps its width in reference units).
TEST_F(MenuManagerTest, ALongMessageOrWarningIsBrokenIntoLinesThatFitTheScreen) {
  const float width = menu->canvas->GetComponent<engine::Canvas>()->size().x;
  LocalizationManager& languages = LocalizationManager::GetInstance();
  // The manager is a shared instance that outlives this test, so its language is put back at the
  // end.
  const std::string language = languages.language;
  languages.setLang("zh");  // the texts as they stand
  const std::string english =
      "Passed the Kármán line: out of the atmosphere, into space, higher than any rocket of yours before";
  // This text has no spaces to break at, so a break may fall between any two characters except
  // before a comma, which endLine checks.
  const std::string chinese = "通过了卡门线，离开了大气层，进入了太空，比你以前的任何火箭都飞得更高，也飞得更远，这是第一次";
  // The lines of a shown text put back together (with a space between English lines); each must fit.
  auto joined = [&](const engine::UIText& shown, int* lines) {
    std::string all, line;
    *lines = 0;
    // Closes one line: measures it alone at the shown font size, appends it to the whole and
    // counts it.
    auto endLine = [&] {
      engine::UIText probe;
      probe.fontSize = shown.fontSize;
      probe.text = line;
      EXPECT_LE(probe.PreferredSize().x, width) << "\"" << line << "\" runs off the screen";
      EXPECT_FALSE(line.starts_with("，")) << "a line starts with a comma";
      // A first byte below 0x80 is ASCII, so the line goes on in English and gets back the space
      // that the break replaced. Chinese lines start with a byte above that and are joined
      // directly.
      if (!all.empty() && !line.empty() && static_cast<unsigned char>(line[0]) < 0x80) all += ' ';
      all += line;
      line.clear();
      ++*lines;
    };
    for (char ch : shown.text)
      if (ch == '\n') endLine();
      else line += ch;
    // The last line has no newline after it and must be closed by hand.
    endLine();
    return all;
  };
  int lines = 0;
  for (const std::string& text : {std::string("Saved"), english, chinese}) {
    MenuManager::ShowMsg(text);
    EXPECT_EQ(joined(*menu->msgText, &lines), text);
    // "Saved" must stay on one line, while both long texts must be broken.
    EXPECT_EQ(lines > 1, text != "Saved") << menu->msgText->text;
    EXPECT_GT(SizeOf(menu->msgShade->node()).y, menu->msgText->PreferredSize().y) << "the band covers every line";
    EXPECT_LE(SizeOf(menu->msgShade->node()).x, width) << "the band stays on the screen";
  }
  // A warning keeps its own line breaks and breaks a line too long for the screen.
  MenuManager::ShowWarning(english + "\n" + chinese, {750, 500}, "Yes", [] {}, "No", nullptr, 300);
  // The newline between the two halves vanishes in joined, and no space takes its place because
  // the second half starts with a Chinese character.
  EXPECT_EQ(joined(*menu->warningText, &lines), english + chinese);
  // Each half is too wide for one line, so two halves give at least four.
  EXPECT_GE(lines, 4);
  languages.setLang(language);
}

TEST_F(MenuManagerTest, OneSecondMessageFadesAtOnce) {
  // A message of 1 s is in its last second from the start, so a single frame of 0.02 s already
  // brings alpha down to 0.98.
  MenuManager::ShowMsg("Short", 1.f, true);
  eng.Frame(kFrame);
  EXPECT_NEAR(MenuManager::MessageAlpha(), 1 - kFrame, 1e-4);
}

TEST_F(MenuManagerTest, SecondMessageReplacesTheFirstWithAFreshTime) {
  MenuManager::ShowMsg("First");
  Run(3.0);
  // 0.5 s are left of the first message here, so the jump back to 1 below can only come from the
  // second.
  EXPECT_LT(MenuManager::MessageAlpha(), 0.6f);
  MenuManager::ShowMsg("Second");
  EXPECT_EQ(menu->msgText->text, "Second");
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
  // 5.4 s after the first message, which would have ended long ago if its clock were still the one
  // in use.
  Run(2.4);
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
}

TEST_F(MenuManagerTest, MessageIsDroppedWhenNotToBeShownOrInactive) {
  MenuManager::ShowMsg("Quiet", false);
  EXPECT_EQ(menu->msgText->text, "");
  root->SetActive(false);
  // A message sent while the menu is inactive is dropped, not kept until the menu comes back.
  MenuManager::ShowMsg("Hidden");
  root->SetActive(true);
  EXPECT_EQ(menu->msgText->text, "");
  EXPECT_EQ(MenuManager::MessageAlpha(), 0);
}

TEST_F(MenuManagerTest, FadeRunsOnTheGameClock) {
  MenuManager::ShowMsg("Paused", 1.f, true);
  eng.SetTimeScale(0);
  // 100 frames make 2 s of real time, twice the message's length, yet none of it counts at time
  // scale 0.
  for (int i = 0; i < 100; ++i) eng.Frame(kFrame);
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
}

TEST_F(MenuManagerTest, ConfirmRunsTheCallbackAfterATenthOfASecondThenCloses) {
  int confirmed = 0, cancelled = 0;
  MenuManager::ShowWarning("Delete?", {500, 300}, "Yes", [&] { ++confirmed; }, "No",
                           [&] { ++cancelled; }, 300);
  EXPECT_TRUE(menu->warningWindow()->activeSelf());
  EXPECT_TRUE(menu->menuBack->activeSelf());
  EXPECT_TRUE(MenuManager::EnabledMenuBack());
  EXPECT_EQ(eng.timeScale(), 1);

  menu->ConfirmWarning();
  menu->ConfirmWarning();  // a double tap confirms once
  // The first choice stands: a cancel that comes while the confirm is pending is ignored.
  menu->CancelWarning();
  // 0.08 s is short of the 0.1 s delay, so the window is still open and nothing has run; the next
  // 0.04 s carry it past.
  Run(0.08);
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(menu->warningOpen());
  Run(0.04);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(menu->warningWindow()->activeSelf());
  EXPECT_FALSE(menu->menuBack->activeSelf());
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
  Run(0.5);
  EXPECT_EQ(confirmed, 1);
}

TEST_F(MenuManagerTest, CancelWithoutCallbackCloses) {
  MenuManager::ShowWarning("Leave?", {400, 200}, "Yes", [] {}, "No", nullptr, 200);
  // A null callback is allowed for cancel: the window closes after the same delay and nothing else
  // happens.
  menu->CancelWarning();
  Run(0.12);
  EXPECT_FALSE(menu->warningOpen());
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
}

TEST_F(MenuManagerTest, WarningShownFromAConfirmStaysOpen) {
  // The callback opens a second warning while the first is being closed. Closing must not shut the
  // new window or its backdrop, whichever order the two steps take.
  MenuManager::ShowWarning("One", {400, 200}, "Yes", [] {
    MenuManager::ShowWarning("Two", {400, 200}, "Yes", [] {}, "No", nullptr, 200);
  }, "No", nullptr, 200);
  menu->ConfirmWarning();
  Run(0.12);
  EXPECT_TRUE(menu->warningWindow()->activeSelf());
  EXPECT_EQ(menu->warningText->text, "Two");
  EXPECT_TRUE(MenuManager::EnabledMenuBack());
}

TEST_F(MenuManagerTest, ButtonsAndHitBoxesTakeTheButtonSize) {
  const float height = SizeOf(menu->confirmButton()).y;
  // x is half the button size in whole numbers, so 301 gives 150 just as 300 does. Size 0 is valid
  // and gives an empty hit box.
  const struct { int buttonSize; float x; } cases[] = {{300, 150}, {301, 150}, {0, 0}};
  for (const auto& c : cases) {
    MenuManager::ShowWarning("Sure?", {600, 320}, "OK", [] {}, "Back", nullptr, c.buttonSize);
    for (engine::Node* b : {menu->confirmButton(), menu->cancelButton()}) {
      EXPECT_EQ(SizeOf(b), engine::Vec2(c.buttonSize, height));
      EXPECT_EQ(SizeOf(b->child(0)), engine::Vec2(c.buttonSize, height));
      // The hit box is 74 high whatever the height of the visible button.
      EXPECT_EQ(HitBoxOf(b).size, engine::Vec2(c.buttonSize, 74));
      EXPECT_EQ(HitBoxOf(b).offset.y, 0);
    }
    EXPECT_EQ(HitBoxOf(menu->confirmButton()).offset.x, c.x);
    // The two hit boxes are mirrored: confirm's is shifted right and cancel's left by the same
    // amount.
    EXPECT_EQ(HitBoxOf(menu->cancelButton()).offset.x, -c.x);
  }
  EXPECT_EQ(menu->warningTextShade->sizeDelta, engine::Vec2(600, 320));
  EXPECT_EQ(menu->confirmText->text, "OK");
  EXPECT_EQ(menu->cancelText->text, "Back");
}

TEST_F(MenuManagerTest, TapsOnTheButtonsConfirmAndCancel) {
  int confirmed = 0, cancelled = 0;
  auto show = [&] {
    MenuManager::ShowWarning("Sure?", {600, 320}, "OK", [&] { ++confirmed; }, "Back",
                             [&] { ++cancelled; }, 300);
    eng.Frame(kFrame);  // laid out
  };
  // Confirm sits right of the window's centre line (x 375), cancel left of it, 300 wide each.
  show();
  // Read after the frame in show, since the world position is only right once the new size has
  // been laid out.
  const float buttonY = menu->confirmButton()->worldPosition().y;
  Tap({375 + 250, buttonY});
  Run(0.12);
  EXPECT_EQ(confirmed, 1);
  show();
  // 30 above the centre is still inside the hit box, which reaches 37 either way.
  Tap({375 - 250, buttonY + 30});
  Run(0.12);
  EXPECT_EQ(cancelled, 1);
  // The gap between the buttons and the backdrop around them take the tap and do nothing.
  show();
  Tap({375, buttonY});
  // 200 above the centre is well beyond the 37 that the hit box reaches.
  Tap({375 + 250, buttonY + 200});
  // Waits out the 0.1 s delay, so a tap wrongly taken by a button would show in the counters.
  Run(0.12);
  EXPECT_EQ(confirmed + cancelled, 2);
  EXPECT_TRUE(menu->warningOpen());
}

TEST_F(MenuManagerTest, MenuBackSetsTheTimeScaleAndRunsItsHooks) {
  int opened = 0, closed = 0;
  menu->onOpenMenuBack = [&] { ++opened; };
  menu->onCloseMenuBack = [&] { ++closed; };
  MenuManager::OpenMenuBack(true);
  EXPECT_TRUE(MenuManager::EnabledMenuBack());
  EXPECT_EQ(eng.timeScale(), 0);
  MenuManager::CloseMenuBack();
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
  EXPECT_EQ(eng.timeScale(), 1);
  // The flag picks time scale 0 or 1 and does not keep the current one: opening without a pause
  // brings a fourfold speed back to 1.
  eng.SetTimeScale(4);
  MenuManager::OpenMenuBack(false);
  EXPECT_EQ(eng.timeScale(), 1);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(closed, 1);
}

// With no menu in the scene the calls must return without effect. OpenMenuBack(true) may not even
// stop the clock, as nothing would be there to start it again.
TEST(MenuManagerAbsent, StaticCallsDoNothing) {
  engine::Engine eng;
  MenuManager::ShowMsg("nobody");
  MenuManager::OpenMenuBack(true);
  MenuManager::ShowWarning("x", {1, 1}, "a", [] {}, "b", nullptr, 10);
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
  EXPECT_EQ(MenuManager::MessageAlpha(), 0);
  EXPECT_EQ(eng.timeScale(), 1);
}

}  // namespace
}  // namespace apsis
