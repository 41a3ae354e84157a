/*
 * Sorts each frame's touches into taps, holds, drags and pinches. LateUpdate runs GetTouchInputs,
 * which takes every touch through start, stay and end; a slot per finger id remembers whether the
 * finger came down on a button or on empty space, and that state decides where its later events
 * go. Touch does the sorting and calls virtual methods; InputController answers them by asking the
 * receiver and, for taps, the button's UIClick. Pinch and drag are worked out after the touches
 * have been routed, and the finger positions they compare against are renewed last.
 */
#include "core/input_controller.hpp"

#include <algorithm>
#include <cmath>

#include "core/ref.hpp"
#include "core/menu_manager.hpp"
#include "core/saving_settings.hpp"
#include "core/ui_click.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_button.hpp"

namespace apsis {

namespace {

constexpr float kMinPinchDistance = 1;  // pixels: closer fingers give no usable ratio

// A missing node counts as hidden, so a scene without one of the holders does not hold up
// CheckAllInstructions.
bool Showing(const engine::Handle<engine::Node>& n) { return n && n->activeSelf(); }

}  // namespace

// --- Touch ---

double Touch::Now() const { return engine().unscaledTime(); }

float Touch::PinchFactor(float d0, float d1) {
  // Written as negated comparisons so that a NaN distance also ends here.
  if (!(d0 >= kMinPinchDistance) || !(d1 >= kMinPinchDistance)) return 1;
  // The change of the ratio is amplified by half. Fingers spreading from 100 to 120 pixels give
  // (0.833 - 1) * 1.5 + 1 = 0.75; closing from 100 to 50 gives 2.5, which is clamped to 2.
  const float f = (d0 / d1 - 1) * 1.5f + 1;
  if (!std::isfinite(f)) return 1;
  return std::clamp(f, kMinZoomFactor, kMaxZoomFactor);
}

float Touch::WheelFactor(float s) {
  // One step away from the player gives about 0.91, one step back 1.1; ten steps away give 0.39,
  // raised to 0.5.
  const float f = std::pow(1.1f, -s);
  if (!std::isfinite(f)) return 1;
  return std::clamp(f, kMinZoomFactor, kMaxZoomFactor);
}

engine::Vec2 Touch::PixelPosToWorldPos(engine::Vec2 posPixel) {
  // The camera set in Ref goes before the engine's main one; with neither, the pixel position is
  // returned unchanged.
  engine::Camera* cam = Ref::main && Ref::main->Camera ? Ref::main->Camera.get() : engine::Camera::Main();
  if (!cam) return posPixel;
  // A camera at z -10 gives depth 10, which reaches the plane z = 0.
  const float depth = -cam->node()->worldPosition().z;
  const engine::Vec3 w = cam->ScreenToWorldPoint({posPixel.x, posPixel.y, depth});
  return {w.x, w.y};
}

// Finger ids index touchesInfo, while the result here indexes this frame's touch list: a lone
// finger with id 3 is at index 0. -1 means the finger is not in the list.
int Touch::GetTouchIdFromFingerId(int finger) const {
  const auto touches = engine::Input::Main().touches();
  for (size_t i = 0; i < touches.size(); ++i)
    if (touches[i].fingerId == finger) return static_cast<int>(i);
  return -1;
}

// Takes a list index to leave out but returns a finger id, the last match in list order, or -1.
int Touch::GetLastOnEmptyId(int i) const {
  const auto touches = engine::Input::Main().touches();
  int last = -1;
  for (size_t k = 0; k < touches.size(); ++k) {
    const int f = touches[k].fingerId;
    if (static_cast<int>(k) == i || f < 0 || f >= kFingers) continue;
    if (touchesInfo[f].touchState != TouchState::OnEmpty || IsHolding(f)) continue;
    last = f;
  }
  return last;
}

void Touch::GetTouchInputs() {
  engine::Vec2 summed;
  int count = 0;
  const auto touches = engine::Input::Main().touches();
  for (size_t k = 0; k < touches.size(); ++k) {
    const engine::Touch& t = touches[k];
    if (t.fingerId < 0 || t.fingerId >= kFingers) continue;
    const int i = static_cast<int>(k);
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
      EndTouch(t.fingerId, i, t.position, t.phase == engine::TouchPhase::Canceled);
    if (t.phase == engine::TouchPhase::Began) StartTouch(t.fingerId, i, t.position);
    // Does nothing for a finger that just ended, since EndTouch has set its slot to NotTouching. A
    // finger that just began has moved by zero but still counts in the mean.
    StayTouch(t.fingerId, i, t.position, summed, count);
  }

  if (zoomFinger1 >= 0 && zoomFinger2 >= 0) {
    const int a = GetTouchIdFromFingerId(zoomFinger1), b = GetTouchIdFromFingerId(zoomFinger2);
    if (a >= 0 && b >= 0) {
      // The stored positions are still those of the previous frame, because they are renewed at
      // the end of this method.
      const engine::Vec2 p0 = touchesInfo[zoomFinger1].lastFingerPosPixel - touchesInfo[zoomFinger2].lastFingerPosPixel;
      const engine::Vec2 p1 = touches[a].position - touches[b].position;
      ApplyZoom(PinchFactor(std::hypot(p0.x, p0.y), std::hypot(p1.x, p1.y)));
    }
  }

  // Two fingers with deltas (10, 0) and (0, 0) drag by (5, 0).
  if (summed.x != 0 || summed.y != 0) ApplyDraging(summed / static_cast<float>(std::max(count, 1)));

  for (const engine::Touch& t : engine::Input::Main().touches())
    if (t.fingerId >= 0 && t.fingerId < kFingers) touchesInfo[t.fingerId].lastFingerPosPixel = t.position;
}

void Touch::StartTouch(int f, int i, engine::Vec2 pos) {
  FingerData& slot = touchesInfo[f];
  slot.touchDownTime = Now();
  slot.lastFingerPosPixel = pos;
  if (engine::Node* hit = PointCastUI(pos)) {
    slot.touchState = TouchState::OnUI;
    slot.touchDownButton = hit;
    if (Ref::timeWarping && (hit->name() == "Left Arrow Button" || hit->name() == "Right Arrow Button"))
      MenuManager::ShowMsg("时间扭曲时无法转动");
    return;
  }
  // Set before the receiver is told, because it may claim the touch through MarkOnUI; setting it
  // afterwards would wipe out that claim.
  slot.touchState = TouchState::OnEmpty;
  slot.touchDownButton.reset();
  StartTouchEmpty(PixelPosToWorldPos(pos), f);
  // The receiver may have claimed the touch, or the finger may now carry a part: neither pinches.
  if (slot.touchState != TouchState::OnEmpty || IsHolding(f)) return;
  // The newest finger replaces an older pair: with fingers 0 and 1 pinching, finger 2 landing
  // makes the pair 2 and 1.
  if (const int g = GetLastOnEmptyId(i); g != -1) {
    zoomFinger1 = f;
    zoomFinger2 = g;
  }
}

void Touch::StayTouch(int f, int, engine::Vec2 pos, engine::Vec2& summedDelta, int& dragingFingerCount) {
  FingerData& slot = touchesInfo[f];
  const engine::Vec2 delta = slot.lastFingerPosPixel - pos;
  switch (slot.touchState) {
    case TouchState::OnEmpty:
      TouchStayEmpty(PixelPosToWorldPos(pos), delta, f);
      // Asked after the receiver has handled the movement, so a part picked up in that very call
      // already keeps the finger out of the drag.
      if (!IsHolding(f)) {
        summedDelta = summedDelta + delta;
        ++dragingFingerCount;
      }
      break;
    case TouchState::OnUI:
      HoldUI(f, slot.touchDownButton.get(), pos, delta);
      break;
    case TouchState::NotTouching:
      break;
  }
}

void Touch::EndTouch(int f, int, engine::Vec2 pos, bool cancelled) {
  FingerData& slot = touchesInfo[f];
  const bool click = !cancelled && slot.touchDownTime > Now() - kClickTime;
  switch (slot.touchState) {
    case TouchState::OnUI:
      if (click) {
        // Set just for the length of this call, so a ClickUI called from elsewhere is not tied to
        // any starting button.
        tapDownButton_ = slot.touchDownButton;
        ClickUI(pos);
        tapDownButton_.reset();
      }
      break;
    case TouchState::OnEmpty:
      if (cancelled)
        CancelTouchEmpty(f);
      else
        EndTouchEmpty(PixelPosToWorldPos(pos), f, click);
      break;
    case TouchState::NotTouching:
      break;
  }
  // Comes last, since the steps above still need the slot's state and button.
  ReleaseSlot(f);
}

void Touch::ReleaseSlot(int f) {
  // Losing either finger ends the pinch for both; the one that stays goes on as a plain drag.
  if (f == zoomFinger1 || f == zoomFinger2) zoomFinger1 = zoomFinger2 = -1;
  touchesInfo[f].touchState = TouchState::NotTouching;
  touchesInfo[f].touchDownButton.reset();
}

void Touch::CancelAllTouches() {
  for (int f = 0; f < kFingers; ++f) {
    // Fingers on buttons are dropped without a tap and without a call to the receiver.
    if (touchesInfo[f].touchState == TouchState::OnEmpty) CancelTouchEmpty(f);
    ReleaseSlot(f);
  }
  zoomFinger1 = zoomFinger2 = -1;
}

// --- InputController ---

void InputController::InputEnabled(bool enabled) {
  if (inputEnabled_ == enabled) return;
  // Changed before the cancelling, so a receiver that checks InputEnabled() inside OnTouchCancel
  // already sees it off.
  inputEnabled_ = enabled;
  if (!enabled)
    if (InputController* c = Ref::inputController.get()) c->CancelAllTouches();
}

void InputController::SetFps() {
  engine::Screen::SetTargetFrameRate(Saving::LoadSetting(Saving::SettingKey::disable60fps) ? 30 : 60);
}

void InputController::SetEnableMusic() {
  if (engine::Node* s = soundtrackController.get()) s->SetActive(!Saving::LoadSetting(Saving::SettingKey::disableMusic));
}

void InputController::SetEnableSound() {
  engine::Audio::SetMasterVolume(Saving::LoadSetting(Saving::SettingKey::disableSound) ? 0.f : 1.f);
}

// The instructions count as seen once these three holders are hidden; instructionsMap and
// instructionsTimewarp are not considered.
void InputController::CheckAllInstructions() {
  if (!Showing(instructionsPartsHolder) && !Showing(instructionSlideThrottleHolder) &&
      !Showing(instructionToggleThrottleHolder))
    Saving::SaveSetting(Saving::SettingKey::seenGameInstructions, true);
}

void InputController::PlayClickSound(float volume) {
  if (engine::AudioSource* s = clickSound.get()) {
    s->SetVolume(volume);
    s->Play();
  }
}

void InputController::ClickGlow(engine::Node* glow) {
  // ClickUI passes the button's first child whatever it is; without the name check a caption or
  // icon would be hidden after the tap.
  if (!glow || glow->name() != "Glow") return;
  glow->SetActive(true);
  // The node may be destroyed before the timer fires, so the callback holds a handle and looks it
  // up again.
  engine::Handle<engine::Node> h(glow);
  engine().Invoke(glow, "ClickGlow", kClickTime, [h] {
    if (engine::Node* n = h.get()) n->SetActive(false);
  }, 0, engine::Clock::Real);
}

// Leaves touchDownTime alone, so the time allowed for a tap still runs from the moment the finger
// came down.
void InputController::MarkOnUI(int fingerId, engine::Node* button) {
  if (fingerId < 0 || fingerId >= kFingers) return;
  touchesInfo[fingerId].touchState = TouchState::OnUI;
  touchesInfo[fingerId].touchDownButton = button;
}

engine::Node* InputController::PointCastUI(engine::Vec2 pixel) const {
  engine::UIButton* hit = UIButtonAt(pixel);
  return hit ? hit->node() : nullptr;
}

engine::Node* InputController::PointCastUI(engine::Vec2 pixel, std::span<engine::UIButton* const> colliders) {
  for (engine::UIButton* b : colliders)
    if (b && b->Contains(pixel)) return b->node();
  return nullptr;
}

bool InputController::ClickUI(engine::Vec2 clickPosPixel) {
  // The receiver's answer does not stop the screen button below: one tap can reach both, and the
  // result is true if either used it.
  bool used = receiver_ && receiver_->OnClickUI(clickPosPixel);
  engine::Node* hit = PointCastUI(clickPosPixel);
  // A finger that slid off the button it came down on taps nothing.
  if (!hit || (tapDownButton_ && hit != tapDownButton_.get())) return used;
  if (hit->childCount() > 0) ClickGlow(hit->child(0));
  if (auto* click = hit->GetComponent<UIClick>()) click->onClick.Invoke();
  return true;
}

void InputController::ApplyZoom(float zoomDelta) {
  // Keeps the receiver's promise of a finite factor and also drops zero and negative ones.
  if (receiver_ && std::isfinite(zoomDelta) && zoomDelta > 0) receiver_->ApplyZoom(zoomDelta);
}

void InputController::ApplyDraging(engine::Vec2 posDeltaPixel) {
  if (receiver_) receiver_->ApplyDraging(posDeltaPixel);
}

void InputController::StartTouchEmpty(engine::Vec2 posWorld, int fingerId) {
  if (receiver_) receiver_->OnTouchStart(fingerId, posWorld);
}

void InputController::TouchStayEmpty(engine::Vec2 posWorld, engine::Vec2 deltaPixel, int fingerId) {
  if (receiver_) receiver_->OnTouchStay(fingerId, posWorld, deltaPixel);
}

void InputController::EndTouchEmpty(engine::Vec2 posWorld, int fingerId, bool click) {
  if (receiver_) receiver_->OnTouchEnd(fingerId, posWorld, click);
}

void InputController::CancelTouchEmpty(int fingerId) {
  if (receiver_) receiver_->OnTouchCancel(fingerId);
}

void InputController::HoldUI(int fingerId, engine::Node* button, engine::Vec2 pos, engine::Vec2 deltaPixel) {
  if (receiver_ && button) receiver_->OnHoldUI(fingerId, button, pos, deltaPixel);
}

bool InputController::IsHolding(int fingerId) const { return receiver_ && receiver_->IsHolding(fingerId); }

void InputController::Start() {
  SetFps();
  SetEnableMusic();
  SetEnableSound();
  engine::Screen::SetKeepAwake(true);
  const bool game = Ref::currentScene == Ref::SceneType::Game;
  engine::Screen::SetOrientation(game && !Saving::LoadSetting(Saving::SettingKey::disableAutoRotate)
                                     ? engine::ScreenOrientation::AutoRotation
                                     : engine::ScreenOrientation::Portrait);
  // Coming from the build scene, the throttle toggle hint is shown each time, the other two until
  // seenGameInstructions is saved.
  if (game && Ref::lastScene == Ref::SceneType::Build) {
    if (auto* n = instructionToggleThrottleHolder.get()) n->SetActive(true);
    if (!Saving::LoadSetting(Saving::SettingKey::seenGameInstructions)) {
      if (auto* n = instructionsPartsHolder.get()) n->SetActive(true);
      if (auto* n = instructionSlideThrottleHolder.get()) n->SetActive(true);
    }
  }
}

void InputController::LateUpdate() {
  // Reset first: with input off nothing may keep steering.
  horizontalAxis = 0;
  rcsInput = {};
  if (!inputEnabled_) return;
  GetTouchInputs();
  // Runs after the touches, so the receiver can add key input to what held buttons have already
  // set this frame.
  if (receiver_) receiver_->AfterRouting();
  if (const float s = engine::Input::Main().mouseScrollDelta().y; s != 0) ApplyZoom(WheelFactor(s));
}

void InputController::OnDisable() {
  // The scene is going (or the controller is switched off): free the slots without asking a
  // receiver that may already be gone.
  for (int f = 0; f < kFingers; ++f) ReleaseSlot(f);
}

}  // namespace apsis
