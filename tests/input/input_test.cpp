/*
 * Feeds hand-made SDL events to Input and checks what a frame then reports. In most tests
 * BeginFrame opens a frame, HandleEvent changes its state, and the next BeginFrame drops what
 * lasts one frame only, such as key presses, scrolling and ended touches. Fingers and the left
 * mouse button share one list of touches, numbered by slot and measured in pixels from the bottom
 * left. The last test uses Poll instead, which takes events from SDL's own queue and decides
 * itself where a frame ends.
 */
#include "engine/input/input.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace apsis::engine {
namespace {

void ExpectAt(Vec2 p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-3f);
  EXPECT_NEAR(p.y, y, 1e-3f);
}

// A 100x200 pixel screen; SDL finger positions are fractions of it, y down.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { input.SetScreen(100, 200); }

  // The event is zeroed first, so every finger sent through here comes from touch device 0 and
  // differs by its id alone.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input.HandleEvent(e);
  }
  void Down(SDL_FingerID id, float x, float y) { Finger(SDL_FINGERDOWN, id, x, y); }
  void MoveTo(SDL_FingerID id, float x, float y) { Finger(SDL_FINGERMOTION, id, x, y); }
  void Up(SDL_FingerID id, float x, float y) { Finger(SDL_FINGERUP, id, x, y); }
  void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    input.HandleEvent(e);
  }
  // Null when the slot is free. The pointer leads into Input's own list, so look the slot up again
  // after each event or frame.
  const Touch* Slot(int slot) {
    for (const Touch& t : input.touches())
      if (t.fingerId == slot) return &t;
    return nullptr;
  }

  Input input;
};

// Slots follow the order of arrival, not SDL's ids: 1001 gets slot 0 and 77 gets slot 1. Heights
// are turned over, so 0.25 down a 200 pixel screen is 50 from the top and 150 from the bottom.
TEST_F(InputTest, FingersTakeTheLowestFreeSlotAndGoThroughTheirPhases) {
  input.BeginFrame();
  Down(1001, 0.5f, 0.25f);
  Down(77, 0.1f, 0.9f);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  EXPECT_EQ(input.touches()[1].fingerId, 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  ExpectAt(input.touches()[0].position, 50, 150);  // y up from the bottom
  ExpectAt(input.touches()[1].position, 10, 20);

  input.BeginFrame();
  MoveTo(77, 0.2f, 0.9f);
  EXPECT_EQ(Slot(0)->phase, TouchPhase::Stationary);
  EXPECT_EQ(Slot(1)->phase, TouchPhase::Moved);
  // From 0.1 to 0.2 of a 100 pixel width is 10 pixels.
  ExpectAt(Slot(1)->deltaPosition, 10, 0);

  input.BeginFrame();
  MoveTo(77, 0.2f, 0.9f);  // reported, but where it already was
  EXPECT_EQ(Slot(1)->phase, TouchPhase::Stationary);
  Up(1001, 0.6f, 0.25f);
  EXPECT_EQ(Slot(0)->phase, TouchPhase::Ended);
  // Lifting also moves the finger: the end is reported at 0.6 of the width, not at the last place
  // before it.
  ExpectAt(Slot(0)->position, 60, 150);
  EXPECT_EQ(Slot(1)->phase, TouchPhase::Stationary);
  ExpectAt(Slot(1)->deltaPosition, 0, 0);

  // Slot 0 is free again the frame after; the remaining finger keeps slot 1.
  input.BeginFrame();
  EXPECT_EQ(Slot(0), nullptr);
  Down(5, 0, 0);
  EXPECT_EQ(Slot(0)->phase, TouchPhase::Began);
  EXPECT_EQ(Slot(1)->phase, TouchPhase::Stationary);
}

// A touch shows one phase per frame, so the lift waits until Began has been seen for a frame. The
// position does not get lost on the way: Ended comes with the 60 pixels of the lift.
TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEndedInTheNextFrame) {
  input.BeginFrame();
  Down(9, 0.5f, 0.5f);
  MoveTo(9, 0.55f, 0.5f);
  Up(9, 0.6f, 0.5f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  ExpectAt(input.touches()[0].position, 60, 100);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

// A finger is known by device and finger id together; by the id alone the second press would be
// taken for the first finger.
TEST_F(InputTest, SameFingerNumberOnTwoDevicesIsTwoTouches) {
  input.BeginFrame();
  for (SDL_TouchID device : {1, 2}) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = 0;
    e.tfinger.x = 0.1f * static_cast<float>(device);
    input.HandleEvent(e);
  }
  EXPECT_EQ(input.touchCount(), 2);
}

// There are five slots, so ids 100 to 104 get one and 105 does not. It is not given one later
// either, when it moves or lifts.
TEST_F(InputTest, SixthFingerIsIgnoredAndUnknownFingersDoNothing) {
  input.BeginFrame();
  for (int i = 0; i < 6; ++i) Down(100 + i, 0.1f * i, 0.5f);
  EXPECT_EQ(input.touchCount(), 5);
  MoveTo(105, 0.9f, 0.9f);
  Up(4242, 0.5f, 0.5f);
  for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Began);
  // The second frame is needed because a finger lifted in the frame it began still shows Began.
  // Only now would a lift wrongly given to another finger be visible as Ended.
  input.BeginFrame();
  Up(105, 0.9f, 0.9f);
  for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Stationary);
}

// Once the window has lost focus the lift and key-up may never arrive, so Input has to end both
// itself. Canceled and the key's release are visible in that same frame, and the touch is gone in
// the next.
TEST_F(InputTest, FocusLossCancelsTouchesAndReleasesKeys) {
  input.BeginFrame();
  Down(1, 0.5f, 0.5f);
  Key(SDL_KEYDOWN, SDLK_LEFT);
  input.BeginFrame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.HandleEvent(e);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.GetKey(keys::kLeft));
  EXPECT_TRUE(input.GetKeyUp(keys::kLeft));
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, MouseIsFingerZeroAndWheelAndKeysCountPerFrame) {
  input.SetScreen(200, 400, 2, 2);  // high-DPI: 2 pixels per point
  input.BeginFrame();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 50;
  input.HandleEvent(e);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  // Mouse events come in points: 10 · 2 is 20 across, and 400 - 50 · 2 is 300 up. Finger positions
  // are fractions of the pixel size, so the scale does not touch them.
  ExpectAt(input.touches()[0].position, 20, 300);
  EXPECT_TRUE(input.touches()[0].mouse);
  // The mouse holds slot 0, so the first real finger gets slot 1.
  Down(3, 0.5f, 0.5f);
  ExpectAt(Slot(1)->position, 100, 200);
  EXPECT_FALSE(Slot(1)->mouse) << "a finger is told from the mouse";

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  input.HandleEvent(wheel);
  input.HandleEvent(wheel);
  // Wheel events add up within a frame, 1.5 twice here, and BeginFrame sets the sum back to zero.
  EXPECT_FLOAT_EQ(input.mouseScrollDelta().y, 3.0f);

  Key(SDL_KEYDOWN, SDLK_u);
  Key(SDL_KEYDOWN, SDLK_u, true);
  EXPECT_TRUE(input.GetKeyDown('u'));
  EXPECT_TRUE(input.GetKey('u'));
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
  // A press acts once: the first user takes it, every other user in the frame is told no.
  EXPECT_TRUE(input.UseKeyDown('u'));
  EXPECT_FALSE(input.UseKeyDown('u'));
  // Taking the press leaves GetKeyDown as it was, so code that merely looks at the key still sees
  // it.
  EXPECT_TRUE(input.GetKeyDown('u'));
  EXPECT_FALSE(input.UseKeyDown('v'));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown('u'));
  EXPECT_FALSE(input.UseKeyDown('u'));
  // Held state lasts over frames until the key-up; only the press itself was dropped.
  EXPECT_TRUE(input.GetKey('u'));
  EXPECT_FLOAT_EQ(input.mouseScrollDelta().y, 0.0f);
  Key(SDL_KEYUP, SDLK_u);
  Key(SDL_KEYDOWN, SDLK_d);
  EXPECT_TRUE(input.GetKeyUp('u'));
  EXPECT_FALSE(input.GetKey('u'));
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xE7\x81\xAB");
  input.HandleEvent(text);
  // The bytes lie outside ASCII and must come out unchanged.
  EXPECT_EQ(input.inputString(), "\xE7\x81\xAB");
  // Android's back button is Esc, held and let go like any key.
  Key(SDL_KEYDOWN, SDLK_AC_BACK);
  EXPECT_TRUE(input.GetKeyDown(keys::kEscape));
  EXPECT_TRUE(input.GetKey(keys::kEscape));
  // The key is reported under Escape alone, so a handler looking for both names does not act
  // twice.
  EXPECT_FALSE(input.GetKeyDown(keys::kBack));
  input.BeginFrame();
  Key(SDL_KEYUP, SDLK_AC_BACK);
  EXPECT_TRUE(input.GetKeyUp(keys::kEscape));
  EXPECT_FALSE(input.GetKey(keys::kEscape));
  EXPECT_EQ(KeyFromName("space"), keys::kSpace);
  EXPECT_EQ(KeyFromName("Left"), keys::kLeft);
  // An unknown name gives kNone rather than failing.
  EXPECT_EQ(KeyFromName("no such key"), keys::kNone);
}

}  // namespace
}  // namespace apsis::engine

namespace apsis::engine {
namespace {

// Button 0 is left, 1 right and 2 middle. The left one alone also makes a touch, so the count
// stays 0 until it is pressed.
TEST(InputMouseButtons, RightAndMiddleButtonsAreHeldWithoutBecomingFingers) {
  Input input;
  input.SetScreen(100, 200);
  auto button = [&](Uint32 type, Uint8 which) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = 10;
    e.button.y = 20;
    input.HandleEvent(e);
  };
  input.BeginFrame();
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_TRUE(input.GetMouseButton(2));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.touchCount(), 0);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  EXPECT_FALSE(input.GetMouseButton(1));
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.touchCount(), 1);
  input.CancelAllTouches();  // focus lost: nothing stays held
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButton(2));
  // A number with no button behind it reads as not held.
  EXPECT_FALSE(input.GetMouseButton(7));
}

// Two quick presses of one key during a slow frame: the second is the next frame's, and what came
// after it waits with it, so no press is lost and the order holds.
TEST(InputPoll, ASecondPressOfAKeyInOneFrameIsTheNextFramesWithWhatFollows) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Events already waiting in SDL's queue would otherwise be polled ahead of the ones pushed here.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  auto push = [](Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  };
  // Queues six events: press and release of Down twice, then of Return.
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) {
    push(SDL_KEYDOWN, key);
    push(SDL_KEYUP, key);
  }
  Input input;
  // Takes the first press and release of Down and stops before the second press, leaving four
  // events queued.
  input.Poll();
  EXPECT_TRUE(input.GetKeyDown(keys::kDown));
  EXPECT_FALSE(input.GetKeyDown(keys::kReturn)) << "Enter came after the second Down";
  // Down was let go and Return is a different key, so the other four fit into one frame.
  input.Poll();
  EXPECT_TRUE(input.GetKeyDown(keys::kDown));
  EXPECT_TRUE(input.GetKeyDown(keys::kReturn));
  input.Poll();
  EXPECT_FALSE(input.GetKeyDown(keys::kDown));
  EXPECT_FALSE(input.GetKeyDown(keys::kReturn));
  // Pairs with the SDL_InitSubSystem above, as SDL counts the users of a subsystem.
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace apsis::engine
