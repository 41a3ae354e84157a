#include <gtest/gtest.h>

#include "core/menu_manager.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace apsis {
namespace {

constexpr double kFrame = 0.02;

class MenuManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = engine::Node::Create("MenuManager");
    menu = node->AddComponent<MenuManager>();
    menu->SetButtonHeight(70);
    eng.Frame(kFrame);
  }
  // Frames until the game clock has advanced by at least seconds.
  void Run(double seconds) {
    const double end = eng.time() + seconds - 1e-9;
    while (eng.time() < end) eng.Frame(kFrame);
  }

  engine::Engine eng;
  engine::Node* node = nullptr;
  MenuManager* menu = nullptr;
};

TEST_F(MenuManagerTest, MessageStaysOpaqueUntilItsLastSecondThenFades) {
  MenuManager::ShowMsg("Hello");
  EXPECT_EQ(menu->messageText(), "Hello");
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
  Run(2.4);
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
  Run(0.6);  // 0.5 s left
  EXPECT_NEAR(MenuManager::MessageAlpha(), 0.5, 1e-3);
  Run(0.6);
  EXPECT_EQ(MenuManager::MessageAlpha(), 0);
  EXPECT_FALSE(menu->messageRunning());
}

TEST_F(MenuManagerTest, OneSecondMessageFadesAtOnce) {
  MenuManager::ShowMsg("Short", 1.f, true);
  eng.Frame(kFrame);
  EXPECT_NEAR(MenuManager::MessageAlpha(), 1 - kFrame, 1e-4);
}

TEST_F(MenuManagerTest, SecondMessageReplacesTheFirstWithAFreshTime) {
  MenuManager::ShowMsg("First");
  Run(3.0);
  EXPECT_LT(MenuManager::MessageAlpha(), 0.6f);
  MenuManager::ShowMsg("Second");
  EXPECT_EQ(menu->messageText(), "Second");
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
  Run(2.4);
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
}

TEST_F(MenuManagerTest, MessageIsDroppedWhenNotToBeShownOrInactive) {
  MenuManager::ShowMsg("Quiet", false);
  EXPECT_EQ(menu->messageText(), "");
  node->SetActive(false);
  MenuManager::ShowMsg("Hidden");
  node->SetActive(true);
  EXPECT_EQ(menu->messageText(), "");
  EXPECT_EQ(MenuManager::MessageAlpha(), 0);
}

TEST_F(MenuManagerTest, FadeRunsOnTheGameClock) {
  MenuManager::ShowMsg("Paused", 1.f, true);
  eng.SetTimeScale(0);
  for (int i = 0; i < 100; ++i) eng.Frame(kFrame);
  EXPECT_FLOAT_EQ(MenuManager::MessageAlpha(), 1);
}

TEST_F(MenuManagerTest, ConfirmRunsTheCallbackAfterATenthOfASecondThenCloses) {
  int confirmed = 0, cancelled = 0;
  MenuManager::ShowWarning("Delete?", {500, 300}, "Yes", [&] { ++confirmed; }, "No",
                           [&] { ++cancelled; }, 300);
  EXPECT_TRUE(menu->warningOpen());
  EXPECT_TRUE(MenuManager::EnabledMenuBack());
  EXPECT_EQ(eng.timeScale(), 1);

  menu->ConfirmWarning();
  menu->ConfirmWarning();  // a double tap confirms once
  menu->CancelWarning();
  Run(0.08);
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(menu->warningOpen());
  Run(0.04);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(menu->warningOpen());
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
  Run(0.5);
  EXPECT_EQ(confirmed, 1);
}

TEST_F(MenuManagerTest, CancelWithoutCallbackCloses) {
  MenuManager::ShowWarning("Leave?", {400, 200}, "Yes", [] {}, "No", nullptr, 200);
  menu->CancelWarning();
  Run(0.12);
  EXPECT_FALSE(menu->warningOpen());
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
}

TEST_F(MenuManagerTest, WarningShownFromAConfirmStaysOpen) {
  MenuManager::ShowWarning("One", {400, 200}, "Yes", [] {
    MenuManager::ShowWarning("Two", {400, 200}, "Yes", [] {}, "No", nullptr, 200);
  }, "No", nullptr, 200);
  menu->ConfirmWarning();
  Run(0.12);
  EXPECT_TRUE(menu->warningOpen());
  EXPECT_EQ(menu->warningText(), "Two");
  EXPECT_TRUE(MenuManager::EnabledMenuBack());
}

TEST_F(MenuManagerTest, ButtonsAndHitBoxesTakeTheButtonSize) {
  const struct { int buttonSize; float x; } cases[] = {{300, 150}, {301, 150}, {0, 0}};
  for (const auto& c : cases) {
    MenuManager::ShowWarning("Sure?", {600, 320}, "OK", [] {}, "Back", nullptr, c.buttonSize);
    for (const auto* b : {&menu->confirmButton(), &menu->cancelButton()}) {
      EXPECT_EQ(b->size, engine::Vec2(c.buttonSize, 70));
      EXPECT_EQ(b->labelSize, engine::Vec2(c.buttonSize, 70));
      EXPECT_EQ(b->hitBox.size, engine::Vec2(c.buttonSize, 74));
      EXPECT_EQ(b->hitBox.offset.y, 0);
    }
    EXPECT_EQ(menu->confirmButton().hitBox.offset.x, c.x);
    EXPECT_EQ(menu->cancelButton().hitBox.offset.x, -c.x);
  }
  EXPECT_EQ(menu->warningTextShadeSize(), engine::Vec2(600, 320));
  EXPECT_EQ(menu->confirmButton().label, "OK");
  EXPECT_EQ(menu->cancelButton().label, "Back");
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
  eng.SetTimeScale(4);
  MenuManager::OpenMenuBack(false);
  EXPECT_EQ(eng.timeScale(), 1);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(closed, 1);
}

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
