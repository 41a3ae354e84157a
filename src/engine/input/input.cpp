/*
 * Turns SDL events into input state for one frame at a time: touches with phases, mouse, keys,
 * scroll and text, with positions in pixels and y growing upwards. Poll drives it: BeginFrame ages
 * the last frame's state, then queued input is applied, then SDL's own events, both by way of
 * HandleEvent except for queued text. A touch is kept as a Touch, which has the phase, and a Slot,
 * which has the SDL identity and the position at the start of the frame; the slot number ties them
 * together. The left mouse button also acts as a touch.
 */
#include "engine/input/input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace apsis::engine {

namespace {
// SDL numbers left 1, middle 2, right 3; the bit is 0 left, 1 right, 2 middle.
unsigned MouseBit(uint8_t sdlButton) {
  // Other buttons give 0, which leaves mouseButtons_ unchanged on both press and release.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1u;
    case SDL_BUTTON_RIGHT: return 2u;
    case SDL_BUTTON_MIDDLE: return 4u;
    default: return 0u;
  }
}
bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
// Key codes are SDL's own numbers, which is what lets GameKey and KeyFromName cast them.
static_assert(keys::kBack == SDLK_AC_BACK);
// The key the game sees: Android's back button is Esc.
KeyCode GameKey(SDL_Keycode key) { return key == SDLK_AC_BACK ? keys::kEscape : static_cast<KeyCode>(key); }
}  // namespace

Input& Input::Main() {
  static Input input;
  return input;
}

// Room for an ordinary frame up front, to spare allocations later. touches_ stays within its room,
// since each entry holds one of the kMaxTouches slots.
Input::Input() {
  touches_.reserve(kMaxTouches);
  held_.reserve(32);
  pressed_.reserve(32);
  released_.reserve(32);
  text_.reserve(64);
}

// Sizes are kept at 1 or more and scales above 0 because Poll divides by them when it turns queued
// pixels back into SDL coordinates.
void Input::SetScreen(int pixelWidth, int pixelHeight, float pixelsPerPointX, float pixelsPerPointY) {
  screenWidth_ = std::max(pixelWidth, 1);
  screenHeight_ = std::max(pixelHeight, 1);
  pointScaleX_ = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
  pointScaleY_ = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
}

void Input::BeginFrame() {
  // Touches that ended last frame leave; their slots become free.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [this](const Touch& t) {
                                  if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return false;
                                  // Freed only now, not at the lift: until this point the ended
                                  // Touch still carries the slot number, and a new finger must not
                                  // share it.
                                  slots_[t.fingerId] = Slot{};
                                  return true;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    Slot& s = slots_[t.fingerId];
    // Move and End measure from this point, so a frame's motions add up: from 100 to 104 and then
    // 110 gives a delta of 10, not 6.
    s.lastPosition = t.position;
    t.deltaPosition = {};
    if (s.endPending) {
      // Lifted in the frame it began: the end shows now.
      s.endPending = false;
      t.deltaPosition = s.pendingPosition - t.position;
      t.position = s.pendingPosition;
      t.phase = TouchPhase::Ended;
    } else {
      t.phase = TouchPhase::Stationary;
    }
  }
  pressed_.clear();
  used_.clear();
  released_.clear();
  text_.clear();
  scroll_ = {};
}

Touch* Input::FindTouch(int slot) {
  for (Touch& t : touches_)
    if (t.fingerId == slot) return &t;
  return nullptr;
}

// The mouse matches on its flag alone. A finger needs both ids, since two touch devices may use
// the same finger id. -1 also covers fingers that Begin ignored for want of a slot.
int Input::FindSlot(int64_t device, int64_t sdlFinger, bool mouse) const {
  for (int i = 0; i < kMaxTouches; ++i)
    if (slots_[i].used && slots_[i].mouse == mouse &&
        (mouse || (slots_[i].sdlFinger == sdlFinger && slots_[i].sdlDevice == device)))
      return i;
  return -1;
}

// A finger takes the lowest free slot: with 0 and 2 in use it gets 1. The mouse takes slot 0 or
// none, so while a finger holds slot 0 a click changes the button state but makes no touch.
void Input::Begin(int64_t device, int64_t sdlFinger, bool mouse, Vec2 pos) {
  if (FindSlot(device, sdlFinger, mouse) >= 0) return;
  int slot = -1;
  if (mouse) {
    if (!slots_[0].used) slot = 0;
  } else {
    for (int i = 0; i < kMaxTouches && slot < 0; ++i)
      if (!slots_[i].used) slot = i;
  }
  if (slot < 0) return;  // more fingers than slots: the extra ones are ignored
  Slot& s = slots_[slot];
  s = Slot{};
  s.used = true;
  s.sdlDevice = device;
  s.sdlFinger = sdlFinger;
  s.mouse = mouse;
  s.lastPosition = pos;
  touches_.push_back({slot, TouchPhase::Began, pos, {}, mouse});
}

void Input::Move(int slot, Vec2 pos) {
  Touch* t = FindTouch(slot);
  if (!t) return;
  Slot& s = slots_[slot];
  // The lift is already recorded but not yet shown, so motion after it only shifts where the end
  // will appear.
  if (s.endPending) {
    s.pendingPosition = pos;
    return;
  }
  if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  t->position = pos;
  t->deltaPosition = pos - s.lastPosition;
  // A motion report that ends where the frame began is no movement.
  if (t->phase != TouchPhase::Began) t->phase = pos == s.lastPosition ? TouchPhase::Stationary : TouchPhase::Moved;
}

// A touch shows one phase per frame, so a lift in its first frame is held back. Down and up both
// in frame 5 read as Began in 5 and Ended in 6, and the slot is free again in 7.
void Input::End(int slot, Vec2 pos) {
  Touch* t = FindTouch(slot);
  if (!t) return;
  Slot& s = slots_[slot];
  if (t->phase == TouchPhase::Began) {
    s.endPending = true;
    s.pendingPosition = pos;
    return;
  }
  if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  t->position = pos;
  t->deltaPosition = pos - s.lastPosition;
  t->phase = TouchPhase::Ended;
}

// Canceled stays visible until the next BeginFrame removes the touches and frees their slots. A
// lift that arrives before then is ignored by End.
void Input::CancelAllTouches() {
  mouseButtons_ = 0;
  for (Touch& t : touches_) {
    slots_[t.fingerId].endPending = false;
    t.phase = TouchPhase::Canceled;
  }
}

// SDL gives fingers as fractions from the top left. On a 1000 by 500 screen, (0.25, 0.2) becomes
// (250, 400).
Vec2 Input::FingerToPixels(float x, float y) const {
  return {x * static_cast<float>(screenWidth_), (1.0f - y) * static_cast<float>(screenHeight_)};
}

// Mouse positions come in window points. With 2 pixels per point and a height of 1000 pixels, (10,
// 20) becomes (20, 960).
Vec2 Input::MouseToPixels(int x, int y) const {
  return {static_cast<float>(x) * pointScaleX_, static_cast<float>(screenHeight_) - static_cast<float>(y) * pointScaleY_};
}

void Input::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
      Begin(e.tfinger.touchId, e.tfinger.fingerId, false, FingerToPixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION: {
      const int slot = FindSlot(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (slot >= 0) Move(slot, FingerToPixels(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERUP: {
      const int slot = FindSlot(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (slot >= 0) End(slot, FingerToPixels(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
      mouse_ = MouseToPixels(e.button.x, e.button.y);
      mouseButtons_ |= MouseBit(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT) Begin(0, 0, true, mouse_);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = MouseToPixels(e.motion.x, e.motion.y);
      // There is a mouse slot only after a left press, so plain pointer motion changes just
      // mouse_.
      if (int slot = FindSlot(0, 0, true); slot >= 0) Move(slot, mouse_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = MouseToPixels(e.button.x, e.button.y);
      mouseButtons_ &= ~MouseBit(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT)
        if (int slot = FindSlot(0, 0, true); slot >= 0) End(slot, mouse_);
      break;
    case SDL_MOUSEWHEEL: {
      // SDL marks wheel events as flipped when the system reverses scrolling; the sign undoes
      // that. Events within a frame add up until BeginFrame clears them.
      const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      scroll_.x += e.wheel.preciseX * sign;
      scroll_.y += e.wheel.preciseY * sign;
      break;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) break;
      const KeyCode key = GameKey(e.key.keysym.sym);
      // Esc and Android's back button share one code, so the key may already be held. It is listed
      // once, and releasing either removes it.
      if (!Contains(held_, key)) held_.push_back(key);
      pressed_.push_back(key);
      break;
    }
    case SDL_KEYUP: {
      const KeyCode key = GameKey(e.key.keysym.sym);
      held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
      released_.push_back(key);
      break;
    }
    case SDL_TEXTINPUT:
      text_ += e.text.text;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen while another window has the focus may not arrive here, so
        // everything held is let go now rather than staying down.
        CancelAllTouches();
        for (KeyCode k : held_) released_.push_back(k);
        held_.clear();
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
          int pw = 0, ph = 0, ww = 0, wh = 0;
          SDL_GL_GetDrawableSize(w, &pw, &ph);
          SDL_GetWindowSize(w, &ww, &wh);
          // The ratio of drawable to window size is the pixels per point: 2880 over 1440 gives 2.
          // A window size of 0 falls back to 1.
          SetScreen(pw, ph, ww > 0 ? static_cast<float>(pw) / ww : 1, wh > 0 ? static_cast<float>(ph) / wh : 1);
        }
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAllTouches();
      break;
    case SDL_QUIT:
      quit_ = true;
      break;
    default:
      break;
  }
}

// The first number is the kind Poll switches on: 0 to 2 for touch down, move and up, 3 and 4 for
// key down and up, 5 for scroll, 6 for text, 7 and 8 for the left button down and up. Entries are
// applied in queue order at the next Poll.
void Input::QueueTouchDown(int64_t finger, Vec2 pixel) { queued_.push_back({0, finger, pixel, 0, {}}); }
void Input::QueueTouchMove(int64_t finger, Vec2 pixel) { queued_.push_back({1, finger, pixel, 0, {}}); }
void Input::QueueTouchUp(int64_t finger, Vec2 pixel) { queued_.push_back({2, finger, pixel, 0, {}}); }
void Input::QueueKey(KeyCode key, bool down) { queued_.push_back({down ? 3 : 4, 0, {}, key, {}}); }
void Input::QueueMouseButton(bool down, Vec2 pixel) { queued_.push_back({down ? 7 : 8, 0, pixel, 0, {}}); }
void Input::QueueScroll(float y) { queued_.push_back({5, 0, {0, y}, 0, {}}); }
void Input::QueueText(const std::string& utf8) { queued_.push_back({6, 0, {}, 0, utf8}); }

void Input::Poll() {
  BeginFrame();
  for (const Queued& q : queued_) {
    // The zeroed fields count: the event is no key repeat, no mouse event made from a touch, and
    // no flipped wheel.
    SDL_Event e{};
    switch (q.kind) {
      case 0:
      case 1:
      case 2:
        e.type = q.kind == 0 ? SDL_FINGERDOWN : q.kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.fingerId = q.finger;
        // The inverse of FingerToPixels, which HandleEvent applies again.
        e.tfinger.x = q.pixel.x / static_cast<float>(screenWidth_);
        e.tfinger.y = 1.0f - q.pixel.y / static_cast<float>(screenHeight_);
        break;
      case 3:
      case 4:
        e.type = q.kind == 3 ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = q.key;
        break;
      case 5:
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = q.pixel.y;
        break;
      case 7:
      case 8:
        e.type = q.kind == 7 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        // SDL's event holds whole points, so a queued pixel may shift a little: at 2 pixels per
        // point, x = 21 becomes point 11 and comes back as 22.
        e.button.x = static_cast<int>(std::lround(q.pixel.x / pointScaleX_));
        e.button.y = static_cast<int>(std::lround((static_cast<float>(screenHeight_) - q.pixel.y) / pointScaleY_));
        break;
      default:
        // Text skips HandleEvent because SDL's text event has a small fixed buffer that a long
        // string would not fit.
        text_ += q.text;
        continue;
    }
    HandleEvent(e);
  }
  queued_.clear();
  // Without SDL's event system, queued input alone still works.
  if (!(SDL_WasInit(SDL_INIT_EVENTS) & SDL_INIT_EVENTS)) return;
  SDL_PumpEvents();
  SDL_Event e;
  // Events are peeked at before being taken, so one can be left in place. Press, release and press
  // of one key are split: the first two now, the last in the next frame.
  while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // A frame sees each key pressed once: a second press of the same key (two quick taps during
    // a slow frame) stays queued, with everything after it, for the next frame instead of being lost.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && GetKeyDown(GameKey(e.key.keysym.sym))) break;
    SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    HandleEvent(e);
  }
}

bool Input::GetKey(KeyCode key) const { return Contains(held_, key); }
bool Input::GetKeyDown(KeyCode key) const { return Contains(pressed_, key); }
bool Input::GetKeyUp(KeyCode key) const { return Contains(released_, key); }

// Lets one caller claim a press: the first call in a frame gets true, later ones false. GetKeyDown
// goes on reporting the press to everyone.
bool Input::UseKeyDown(KeyCode key) {
  if (!GetKeyDown(key) || Contains(used_, key)) return false;
  used_.push_back(key);
  return true;
}

// Opposite directions cancel to 0, and an arrow held with its letter still counts as 1. An unknown
// axis name gives 0.
float Input::GetAxisRaw(std::string_view axis) const {
  float v = 0;
  if (axis == "Horizontal") {
    if (GetKey(keys::kRight) || GetKey('d')) v += 1;
    if (GetKey(keys::kLeft) || GetKey('a')) v -= 1;
  } else if (axis == "Vertical") {
    if (GetKey(keys::kUp) || GetKey('w')) v += 1;
    if (GetKey(keys::kDown) || GetKey('s')) v -= 1;
  }
  return v;
}

// The wish is recorded even without SDL's video system, which the SDL call itself needs.
void Input::StartTextInput() {
  textInput_ = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Input::StopTextInput() {
  textInput_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

KeyCode KeyFromName(std::string_view name) {
  if (name.empty()) return keys::kNone;
  // SDL needs a terminated string, which a view does not promise.
  std::string n(name);
  const SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
  return k == SDLK_UNKNOWN ? keys::kNone : static_cast<KeyCode>(k);
}

}  // namespace apsis::engine
