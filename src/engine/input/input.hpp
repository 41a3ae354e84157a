#pragma once
// Touches, mouse, wheel and keyboard of one frame. Fingers take the lowest free slot 0-4 and keep
// it until they lift; the mouse's left button is finger 0. Pixel positions have y up from the
// bottom left of the window. A touch that begins and ends within one frame still shows "began" in
// that frame and "ended" in the next.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/input/keys.hpp"
#include "engine/math.hpp"

union SDL_Event;

namespace apsis::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;  // slot 0-4
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       // pixels
  Vec2 deltaPosition;  // since the previous frame
  bool mouse = false;  // the mouse's left button, not a finger (a touch screen's own mouse events are not)
};

class Input {
 public:
  static constexpr int kMaxTouches = 5;

  // The input of the running game.
  static Input& Main();
  Input();

  // Window size in pixels and pixels per screen point (high-DPI), for converting positions.
  void SetScreen(int pixelWidth, int pixelHeight, float pixelsPerPointX = 1, float pixelsPerPointY = 1);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Start of a frame: settles last frame's phases and clears per-frame state.
  void BeginFrame();
  void HandleEvent(const SDL_Event& event);
  // BeginFrame, then the queued synthetic events, then every pending SDL event.
  void Poll();

  // Synthetic input for scene tests and tools, handled at the next Poll in the order queued.
  // `finger` is any id (like a device's); positions are pixels, y up.
  void QueueTouchDown(int64_t finger, Vec2 pixel);
  void QueueTouchMove(int64_t finger, Vec2 pixel);
  void QueueTouchUp(int64_t finger, Vec2 pixel);
  // The mouse's left button pressed or let go at a pixel.
  void QueueMouseButton(bool down, Vec2 pixel);
  void QueueKey(KeyCode key, bool down);
  void QueueScroll(float y);
  void QueueText(const std::string& utf8);

  // Current touches in the order they began.
  std::span<const Touch> touches() const { return {touches_.data(), touches_.size()}; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Vertical wheel movement this frame (positive away from the player).
  Vec2 mouseScrollDelta() const { return scroll_; }
  // Mouse position in pixels (also without a button held).
  Vec2 mousePosition() const { return mouse_; }
  // Whether a mouse button is held: 0 left, 1 right, 2 middle. The left button is also finger 0.
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && (mouseButtons_ >> button & 1u); }

  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // A key press acts once: true for the first caller in the frame the key went down, so a panel
  // that closes on Enter does not leave the same Enter to the screen under it.
  bool UseKeyDown(KeyCode key);
  // -1, 0 or 1 from the arrow keys and WASD: "Horizontal" or "Vertical".
  float GetAxisRaw(std::string_view axis) const;

  // Text typed this frame (UTF-8), while text input is on.
  const std::string& inputString() const { return text_; }
  void StartTextInput();
  void StopTextInput();
  // A text field has the keyboard: shortcuts stay quiet.
  bool textInputActive() const { return textInput_; }

  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }

  // Ends every touch as cancelled (focus lost, app sent to the background).
  void CancelAllTouches();

 private:
  struct Slot {
    bool used = false;
    int64_t sdlDevice = 0;  // fingers are numbered per touch device
    int64_t sdlFinger = 0;
    bool mouse = false;
    bool endPending = false;
    Vec2 pendingPosition;
    Vec2 lastPosition;
  };
  Touch* FindTouch(int slot);
  int FindSlot(int64_t device, int64_t sdlFinger, bool mouse) const;
  void Begin(int64_t device, int64_t sdlFinger, bool mouse, Vec2 pos);
  void Move(int slot, Vec2 pos);
  void End(int slot, Vec2 pos);
  Vec2 FingerToPixels(float x, float y) const;
  Vec2 MouseToPixels(int x, int y) const;

  struct Queued {
    int kind;  // 0 down, 1 move, 2 up, 3 key down, 4 key up, 5 scroll, 6 text, 7 mouse down, 8 mouse up
    int64_t finger;
    Vec2 pixel;
    KeyCode key;
    std::string text;
  };
  std::vector<Queued> queued_;
  std::vector<Touch> touches_;
  bool textInput_ = false;
  Slot slots_[kMaxTouches];
  std::vector<KeyCode> held_, pressed_, released_, used_;
  std::string text_;
  Vec2 scroll_;
  Vec2 mouse_;
  unsigned mouseButtons_ = 0;
  int screenWidth_ = 720;  // the headless screen until a window says otherwise (as Screen)
  int screenHeight_ = 1280;
  float pointScaleX_ = 1;
  float pointScaleY_ = 1;
  bool quit_ = false;
};

}  // namespace apsis::engine
