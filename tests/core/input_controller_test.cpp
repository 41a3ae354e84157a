/*
 * Feeds raw touches into the engine's input queue, runs frames, and checks where the controller
 * sends them: to the UI button under the finger or to the scene's receiver. A recorder stands in
 * for the scene and logs its calls as text, while a tap on the button is seen through its glow
 * child. Queued input takes effect when a frame runs, so tests alternate between queueing and
 * stepping. The input queue, the enabled flag and the controller reference are shared beyond a
 * single test, so the fixture restores the last two.
 */
#include "core/input_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/node.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis {
namespace {

// Records what reaches the scene; fingers listed in `holding` carry something.
struct Recorder : InputReceiver {
  // Calls in order, written like "start 0" or "end 0 click", so a whole sequence can be compared
  // at once. Zooms and held-button frames are kept apart and don't disturb it.
  std::vector<std::string> calls;
  std::vector<float> zooms;
  std::vector<int> holding;
  int holdFrames = 0;
  void OnTouchStart(int f, engine::Vec2) override { calls.push_back("start " + std::to_string(f)); }
  void OnTouchEnd(int f, engine::Vec2, bool click) override {
    calls.push_back("end " + std::to_string(f) + (click ? " click" : ""));
  }
  void OnTouchCancel(int f) override { calls.push_back("cancel " + std::to_string(f)); }
  void OnHoldUI(int, engine::Node*, engine::Vec2, engine::Vec2) override { ++holdFrames; }
  void ApplyZoom(float z) override { zooms.push_back(z); }
  // The controller's question whether a finger carries something; tests answer it by filling
  // `holding`.
  bool IsHolding(int f) const override { return std::find(holding.begin(), holding.end(), f) != holding.end(); }
};

// Loses focus during a frame, as the window does: every touch of that frame is cancelled.
struct FocusLoss : engine::Behaviour {
  // Works once: Update clears it, so setting it cancels the touches of a single frame.
  bool now = false;
  void Update() override {
    if (now) engine::Input::Main().CancelAllTouches();
    now = false;
  }
};

// A 750 x 1334 screen with one 200 x 100 button at the centre; its glow child shows each tap.
class InputControllerTest : public ::testing::Test {
 protected:
  // Seconds per frame: a press of 2 frames lasts 0.04 s, one of 15 frames 0.3 s.
  static constexpr double kFrame = 0.02;
  static constexpr engine::Vec2 kButton{375, 667};
  // The button covers x 275 to 475 and y 617 to 717, so this point misses it.
  static constexpr engine::Vec2 kEmpty{100, 100};

  void SetUp() override {
    app::RegisterComponentTypes();
    engine::Screen::SetSize(750, 1334);
    eng.AddSystem<engine::InputSystem>();
    // No window is passed, so nothing here needs a display.
    eng.AddSystem<engine::RenderSystem>(nullptr);
    engine::Node* canvas = engine::Node::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    button = engine::Node::Create("Button", canvas);
    auto* rect = button->AddComponent<engine::UIRect>();
    rect->sizeDelta = {200, 100};
    button->AddComponent<engine::UIButton>()->size = {200, 100};
    glow = engine::Node::Create("Glow", button);
    glow->AddComponent<engine::UIRect>();
    // Starts hidden, so that its first appearance can be counted as a tap.
    glow->SetActive(false);
    controller = engine::Node::Create("InputController")->AddComponent<InputController>();
    controller->SetReceiver(&recorder);
    focusLoss = engine::Node::Create("Focus")->AddComponent<FocusLoss>();
    Ref::inputController = controller;
    eng.Frame(kFrame);
  }
  void TearDown() override {
    // The switch is static: a test that ended with input off would leave it off for the next one.
    InputController::InputEnabled(true);
    // The controller goes away with this test's engine, so the global reference must be dropped
    // first.
    Ref::inputController.reset();
  }
  // Counts the frames where the glow goes from hidden to shown, so a glow that stays lit for
  // several frames is one tap. Tests must step through here, since a direct eng.Frame would skip
  // the count.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      eng.Frame(kFrame);
      if (glow->activeSelf() && !glowWasActive) ++glowShown;
      glowWasActive = glow->activeSelf();
    }
  }
  // Down, `held` frames, then up (or cancelled).
  void Press(engine::Vec2 at, int held, bool cancel = false) {
    // The touch id is 3, yet the receiver hears of finger 0: the controller numbers fingers by its
    // own slots.
    auto& in = engine::Input::Main();
    in.QueueTouchDown(3, at);
    Frames(held);
    if (cancel)
      focusLoss->now = true;
    else
      in.QueueTouchUp(3, at);
    // The release or cancel takes effect in this extra frame. A cancel comes from FocusLoss during
    // the frame, not from the queue before it.
    Frames(1);
  }

  engine::Engine eng;
  engine::Node* button = nullptr;
  engine::Node* glow = nullptr;
  InputController* controller = nullptr;
  Recorder recorder;
  FocusLoss* focusLoss = nullptr;
  int glowShown = 0;
  bool glowWasActive = false;
};

TEST_F(InputControllerTest, OnlyAShortPressTapsOnceAHoldAndACancelNever) {
  struct Case {
    const char* name;
    int frames;
    bool cancel;
    int taps;
    int holdFramesAtLeast;
  };
  for (const Case& c : {Case{"2-frame tap", 2, false, 1, 2}, Case{"15-frame hold", 15, false, 0, 15},
                        Case{"cancel", 2, true, 0, 2}}) {
    SCOPED_TRACE(c.name);
    glowShown = 0;
    recorder.holdFrames = 0;
    Press(kButton, c.frames, c.cancel);
    // 0.4 s, long enough for the glow to go out before it is checked and the next case starts.
    Frames(20);
    EXPECT_EQ(glowShown, c.taps);
    EXPECT_GE(recorder.holdFrames, c.holdFramesAtLeast);  // a held button drives its input every frame
    EXPECT_FALSE(glow->activeSelf());
  }
}

TEST_F(InputControllerTest, TapsAndTheGlowRunOnRealTimeWhileTheGameIsPaused) {
  // A time scale of 0 stops game time, so a tap or glow timed by it would never finish.
  eng.SetTimeScale(0);
  Press(kButton, 2);
  EXPECT_EQ(glowShown, 1);
  Frames(11);  // 0.22 s of real time, no game time
  EXPECT_FALSE(glow->activeSelf());
  Press(kButton, 15);
  EXPECT_EQ(glowShown, 1);  // a long press while paused is still no tap
}

TEST_F(InputControllerTest, EmptySpaceTouchesReachTheReceiverAndACancelNeverEnds) {
  Press(kEmpty, 2);
  Press(kEmpty, 15);
  Press(kEmpty, 2, true);
  // A short press ends as a click and a long one as a plain end. The cancelled press is just as
  // short as the first, but must give neither.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start 0", "end 0 click", "start 0", "end 0", "start 0",
                                                      "cancel 0"}));
}

TEST_F(InputControllerTest, ZoomFactorsStayFiniteAndBounded) {
  struct Case {
    float d0, d1;
  };
  // A plain ratio d0 / d1 would be NaN for 0 and 0 and infinite for 50 and 0; a camera scaled by
  // either could not recover. Such input must still give a finite factor within the limits.
  for (const Case& c : {Case{10, 100}, Case{0, 0}, Case{50, 0}, Case{100, 10}, Case{NAN, 5}, Case{INFINITY, 5},
                        Case{100, 100}}) {
    const float f = Touch::PinchFactor(c.d0, c.d1);
    EXPECT_TRUE(std::isfinite(f)) << c.d0 << " " << c.d1;
    EXPECT_GE(f, Touch::kMinZoomFactor);
    EXPECT_LE(f, Touch::kMaxZoomFactor);
  }
  EXPECT_FLOAT_EQ(Touch::PinchFactor(100, 100), 1);
  EXPECT_FLOAT_EQ(Touch::PinchFactor(0, 0), 1);
  EXPECT_LT(Touch::PinchFactor(90, 100), 1);  // spreading zooms in
  // The limits must hold for large steps in both directions, for a huge one and for NaN.
  for (float s : {15.f, -15.f, 1e30f, NAN}) {
    const float f = Touch::WheelFactor(s);
    EXPECT_TRUE(std::isfinite(f)) << s;
    EXPECT_GE(f, Touch::kMinZoomFactor);
    EXPECT_LE(f, Touch::kMaxZoomFactor);
  }
  EXPECT_LT(Touch::WheelFactor(1), 1);  // away from the player zooms in
}

TEST_F(InputControllerTest, OnlyFreeFingersPairForAPinch) {
  auto& in = engine::Input::Main();
  // Touch 1 lands first and becomes finger 0, the one marked as carrying a part.
  recorder.holding = {0};
  in.QueueTouchDown(1, {100, 100});
  Frames(1);
  in.QueueTouchDown(2, {300, 300});
  Frames(1);
  EXPECT_EQ(controller->zoomFinger1, -1);  // finger 0 carries a part
  in.QueueTouchUp(1, {100, 100});
  in.QueueTouchUp(2, {300, 300});
  // Both fingers must be up before the second half, so that the next touches get slots 0 and 1
  // again.
  Frames(2);

  recorder.holding.clear();
  recorder.zooms.clear();
  in.QueueTouchDown(1, {100, 100});
  Frames(1);
  in.QueueTouchDown(2, {300, 300});
  Frames(1);
  // The finger that landed last comes first in the pair.
  EXPECT_EQ(controller->zoomFinger1, 1);
  EXPECT_EQ(controller->zoomFinger2, 0);
  // The distance between the fingers grows from about 283 to 566, so the factor falls below 1.
  in.QueueTouchMove(2, {500, 500});
  Frames(1);
  ASSERT_FALSE(recorder.zooms.empty());
  EXPECT_LT(recorder.zooms.back(), 1);
  in.QueueTouchUp(2, {500, 500});
  Frames(1);
  // Lifting one finger ends the pinch, even though the other is still down.
  EXPECT_EQ(controller->zoomFinger1, -1);
  in.QueueTouchUp(1, {100, 100});
  Frames(1);
}

TEST_F(InputControllerTest, DisablingInputCancelsEveryFingerAndIgnoresTheRest) {
  auto& in = engine::Input::Main();
  in.QueueTouchDown(1, kEmpty);
  Frames(1);
  InputController::InputEnabled(false);
  // The cancel arrives inside the call itself; no frame has run since input was switched off.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start 0", "cancel 0"}));
  EXPECT_EQ(controller->touchesInfo[0].touchState, Touch::TouchState::NotTouching);
  in.QueueTouchUp(1, kEmpty);
  in.QueueScroll(3);
  // The release and the scroll are used up while input is off, so they can't show up later when it
  // is switched on again.
  Frames(2);
  InputController::InputEnabled(true);
  in.QueueTouchDown(1, kButton);
  Frames(1);
  EXPECT_EQ(recorder.calls.size(), 2u);  // nothing else reached the scene
  EXPECT_TRUE(recorder.zooms.empty());
  in.QueueTouchUp(1, kButton);
  Frames(1);
  // A tap on the button works again, so switching input back on leaves no finger stuck.
  EXPECT_EQ(glowShown, 1);
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

TEST_F(InputControllerTest, InstructionsCountAsSeenOnceNoneIsShowing) {
  // The setting is stored outside this test, so an earlier run could have left it true.
  Saving::SaveSetting(Saving::SettingKey::seenGameInstructions, false);
  engine::Node* parts = engine::Node::Create("Parts Instructions");
  engine::Node* slide = engine::Node::Create("Slide Instructions");
  engine::Node* toggle = engine::Node::Create("Toggle Instructions");
  controller->instructionsPartsHolder = parts;
  controller->instructionSlideThrottleHolder = slide;
  controller->instructionToggleThrottleHolder = toggle;
  parts->SetActive(false);
  slide->SetActive(false);
  // Two of the three holders are hidden. The toggle instructions still show, so the setting must
  // stay false until they are hidden too.
  controller->CheckAllInstructions();
  EXPECT_FALSE(Saving::LoadSetting(Saving::SettingKey::seenGameInstructions));  // one still shows
  toggle->SetActive(false);
  controller->CheckAllInstructions();
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::seenGameInstructions));
}

}  // namespace
}  // namespace apsis
