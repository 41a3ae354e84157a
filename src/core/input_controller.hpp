#pragma once
// The one input controller of every scene: turns the frame's touches into taps on buttons, drags
// and pinches, and hands them to the scene's receiver (the build scene, later the flight controls).
//
// A touch is a tap when it ends within 0.2 s of real time after it began, so taps work while the
// game clock is paused. A cancelled touch (focus loss) never taps; the receiver gets OnTouchCancel
// so it can give back what that finger held. While InputEnabled is false every finger is cancelled
// and new touches and the wheel are ignored.
#include <array>
#include <cstdint>
#include <span>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace apsis {
namespace engine {
class AudioSource;
class Node;
class UIButton;
}  // namespace engine

// What a scene does with the gestures of empty space and with buttons held down. Every call has a
// neutral default, so a scene overrides only what it uses.
class InputReceiver {
 public:
  virtual ~InputReceiver() = default;
  // A finger came down on empty space (no button). It may take the touch for itself by calling
  // InputController::MarkOnUI (the build scene's picker buttons).
  virtual void OnTouchStart(int /*fingerId*/, engine::Vec2 /*posWorld*/) {}
  // deltaPixel = previous position - current position.
  virtual void OnTouchStay(int /*fingerId*/, engine::Vec2 /*posWorld*/, engine::Vec2 /*deltaPixel*/) {}
  virtual void OnTouchEnd(int /*fingerId*/, engine::Vec2 /*posWorld*/, bool /*click*/) {}
  // The touch was cancelled: nothing is placed or fired.
  virtual void OnTouchCancel(int /*fingerId*/) {}
  // Every frame a finger rests on the button it came down on (arrows, RCS, throttle slider).
  virtual void OnHoldUI(int /*fingerId*/, engine::Node* /*button*/, engine::Vec2 /*posPixel*/,
                        engine::Vec2 /*deltaPixel*/) {}
  // A tap, before the screen buttons are asked; true when the scene used it.
  virtual bool OnClickUI(engine::Vec2 /*clickPosPixel*/) { return false; }
  // zoomDelta is a finite factor: below 1 zooms in, above 1 out.
  virtual void ApplyZoom(float /*zoomDelta*/) {}
  // Mean movement of the fingers on empty space this frame, previous - current, in pixels.
  virtual void ApplyDraging(engine::Vec2 /*posDeltaPixel*/) {}
  // After this frame's touches were routed: the scene adds what does not come from touches (keys).
  virtual void AfterRouting() {}
  // A finger that carries something never becomes half of a pinch.
  virtual bool IsHolding(int /*fingerId*/) const { return false; }
};

class Touch : public engine::Behaviour {
 public:
  static constexpr int kFingers = 5;
  static constexpr double kClickTime = 0.2;

  enum class TouchState : int32_t { NotTouching = 0, OnEmpty = 1, OnUI = 2 };
  struct FingerData {
    TouchState touchState = TouchState::NotTouching;
    engine::Handle<engine::Node> touchDownButton;
    double touchDownTime = 0;  // real seconds
    engine::Vec2 lastFingerPosPixel;
  };

  std::array<FingerData, kFingers> touchesInfo;
  int zoomFinger1 = -1;
  int zoomFinger2 = -1;

  void GetTouchInputs();
  // Frees every occupied slot as a cancel and clears the pinch pair.
  void CancelAllTouches();
  int GetLastOnEmptyId(int i) const;
  int GetTouchIdFromFingerId(int finger) const;
  // The main camera's point at the screen pixel on the plane z = 0 of the camera's view axis.
  static engine::Vec2 PixelPosToWorldPos(engine::Vec2 posPixel);

  // The bounded pinch factor for finger distances d0 (last frame) and d1 (now); 1 for a pinch too
  // small to measure or a result that is not finite.
  static float PinchFactor(float d0, float d1);
  // Wheel movement s (positive away from the player) as a zoom factor: 1.1^-s, bounded.
  static float WheelFactor(float s);
  static constexpr float kMinZoomFactor = 0.5f;
  static constexpr float kMaxZoomFactor = 2.0f;

 protected:
  void StartTouch(int f, int i, engine::Vec2 pos);
  void EndTouch(int f, int i, engine::Vec2 pos, bool cancelled);
  void StayTouch(int f, int i, engine::Vec2 pos, engine::Vec2& summedDelta, int& dragingFingerCount);
  void ReleaseSlot(int f);

  // The controller's side of the gestures.
  virtual engine::Node* PointCastUI(engine::Vec2 pixel) const = 0;
  virtual void StartTouchEmpty(engine::Vec2 posWorld, int fingerId) = 0;
  virtual void TouchStayEmpty(engine::Vec2 posWorld, engine::Vec2 deltaPixel, int fingerId) = 0;
  virtual void EndTouchEmpty(engine::Vec2 posWorld, int fingerId, bool click) = 0;
  virtual void CancelTouchEmpty(int fingerId) = 0;
  virtual void HoldUI(int fingerId, engine::Node* button, engine::Vec2 pos, engine::Vec2 deltaPixel) = 0;
  virtual bool ClickUI(engine::Vec2 clickPosPixel) = 0;
  virtual void ApplyZoom(float zoomDelta) = 0;
  virtual void ApplyDraging(engine::Vec2 posDeltaPixel) = 0;
  virtual bool IsHolding(int fingerId) const = 0;
  double Now() const;

  // While a tap is handed to ClickUI: the node the finger came down on.
  engine::Handle<engine::Node> tapDownButton_;
};

class InputController : public Touch {
 public:
  static bool InputEnabled() { return inputEnabled_; }
  // Turning input off cancels every finger of the current scene's controller.
  static void InputEnabled(bool enabled);

  // --- scene data ---
  engine::Handle<engine::AudioSource> clickSound;
  engine::Handle<engine::Node> instructionsPartsHolder, instructionToggleThrottleHolder,
      instructionSlideThrottleHolder, instructionsMap, instructionsTimewarp;
  engine::Handle<engine::Node> soundtrackController;
  // The rotation input of this frame (-1, 0, +1) and the RCS input; set by the scene's receiver.
  float horizontalAxis = 0;
  engine::Vec2 rcsInput;

  void SetReceiver(InputReceiver* receiver) { receiver_ = receiver; }
  InputReceiver* receiver() const { return receiver_; }

  void SetFps();
  void SetEnableMusic();
  void SetEnableSound();
  void CheckAllInstructions();
  void PlayClickSound(float volume);
  // Shows a node named "Glow" for 0.2 s of real time.
  void ClickGlow(engine::Node* glow);
  // The receiver claims a new touch for one of its own buttons: a tap on it goes to ClickUI.
  void MarkOnUI(int fingerId, engine::Node* button);

  bool ClickUI(engine::Vec2 clickPosPixel) override;
  // The topmost active button under the pixel: canvases in sorting order, the later one on top, and
  // within a canvas the one drawn last.
  engine::Node* PointCastUI(engine::Vec2 pixel) const override;
  // The first active button of the list that holds the pixel.
  static engine::Node* PointCastUI(engine::Vec2 pixel, std::span<engine::UIButton* const> colliders);
  void ApplyZoom(float zoomDelta) override;
  void ApplyDraging(engine::Vec2 posDeltaPixel) override;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 protected:
  void StartTouchEmpty(engine::Vec2 posWorld, int fingerId) override;
  void TouchStayEmpty(engine::Vec2 posWorld, engine::Vec2 deltaPixel, int fingerId) override;
  void EndTouchEmpty(engine::Vec2 posWorld, int fingerId, bool click) override;
  void CancelTouchEmpty(int fingerId) override;
  void HoldUI(int fingerId, engine::Node* button, engine::Vec2 pos, engine::Vec2 deltaPixel) override;
  bool IsHolding(int fingerId) const override;

 private:
  static inline bool inputEnabled_ = true;
  InputReceiver* receiver_ = nullptr;
};

}  // namespace apsis
