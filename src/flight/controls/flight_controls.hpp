#pragma once
// The flight's controls: the held rotation arrows and RCS buttons, the throttle slider, taps on the
// controlled vessel's parts, pinch and wheel zoom and the drag that pans the view, and the desktop
// keys on top of them. It is the input controller's receiver in the flight scene.
#include <array>
#include <vector>

#include "core/input_controller.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
struct RaycastHit;
}  // namespace engine
class Part;

class FlightControls : public engine::Behaviour, public InputReceiver {
 public:
  // Pixels of upward finger travel over the throttle bar for the full range.
  static constexpr float kThrottlePixels = 318;
  static constexpr float kMinCameraDistance = 8, kMaxCameraDistance = 2.5e10f;
  static constexpr float kMaxViewOffset = 50;
  // Throttle change per second of a held Shift or Ctrl.
  static constexpr float kKeyThrottleRate = 0.5f;

  // --- layout ---
  engine::Handle<engine::Node> leftArrow, rightArrow, up, down, left, right, throttleBar;
  // The first-flight hints, handed to the scene's input controller, which shows them at the start.
  engine::Handle<engine::Node> instructionsPartsHolder, instructionToggleThrottleHolder, instructionSlideThrottleHolder;
  engine::Handle<engine::Node> instructionsMap;  // shown on first reaching space, hidden by the map

  // The topmost part under a world point (greatest local z of the hit colliders), or null.
  static Part* PointCastPart(engine::Vec2 posWorld);
  // Uses the part under a tapped point, refusing parts of other vessels and vessels out of control.
  static void PointCastParts(engine::Vec2 posWorld);
  // Space: uses the lowest part that is an engine that is off or a separator that has not fired,
  // and those level with it (within kStageLevel along the rocket's axis, e.g. a pair of side
  // boosters); the number used.
  static int UseNextStage();
  static constexpr float kStageLevel = 0.5f;
  static void SetThrottleRaw(float raw, bool switchOn);

  // --- InputReceiver ---
  void OnTouchEnd(int fingerId, engine::Vec2 posWorld, bool click) override;
  void OnHoldUI(int fingerId, engine::Node* button, engine::Vec2 posPixel, engine::Vec2 deltaPixel) override;
  void AfterRouting() override;
  void ApplyZoom(float zoomDelta) override;
  void ApplyDraging(engine::Vec2 posDeltaPixel) override;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  void ReadKeys();
  // A first-flight hint has done its work: hidden, and the controller checks whether all are.
  static void HintDone(engine::Handle<engine::Node> InputController::*hint);
  void ShowArrowHighlights();
  std::array<bool, Touch::kFingers> heldLastFrame_{}, heldThisFrame_{};
  bool rightDragging_ = false;
  engine::Vec2 lastMouse_;
  // Ctrl is throttle-down and the save keys' modifier: the throttle when Ctrl went down, put back
  // when S or O joins it, and Ctrl lowers nothing more until it is let go.
  float throttleAtCtrl_ = 0;
  bool ctrlChord_ = false;
};

}  // namespace apsis
