/*
 * Turns touches, mouse drags and keys into steering, throttle, staging and camera movement for the
 * controlled vessel. The component makes itself the input controller's receiver; held buttons then
 * write their axes into that controller, and taps are matched to a part or passed to the map.
 * AfterRouting has to follow the frame's touch calls: it adds the keys, lights the arrows from the
 * combined result and moves this frame's held fingers into last frame's record. Throttle changes
 * from the bar and from the keys share one clamped setter, and a hint is hidden once the player
 * has done what it asks.
 */
#include "flight/controls/flight_controls.hpp"

#include <algorithm>
#include <cmath>

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "flight/controller.hpp"
#include "flight/modules/separator_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "flight/vessel_modules.hpp"

namespace apsis {

namespace {
// While the bar is dragged without control, the message is shown again only once its alpha has
// fallen below this, so it isn't restarted on every frame of the drag.
constexpr float kMessageFaded = 0.6f;

// The next stage for Space: an engine that is off and has fuel to start (a burned-out stage still
// attached must not hold up the ones above it), or a separator that has not fired.
bool NextStagePart(const Part& part) {
  // The first engine or separator among the modules decides for the whole part; modules of other
  // kinds are passed over. A part with neither is never a stage.
  for (const Module* m : part.modules) {
    if (const auto* e = dynamic_cast<const EngineKind*>(m)) return !e->EngineOn() && !e->SupplyFailed();
    if (const auto* s = dynamic_cast<const SeparatorModule*>(m)) return !s->separated.boolValue;
  }
  return false;
}

// The camera node's turn converted from degrees, the factor being pi / 180: 90 degrees gives about
// 1.5708. Without a camera the turn counts as zero.
float CameraTurnRadians() {
  return Ref::main && Ref::main->Camera ? Ref::main->Camera->node()->localRotation() * 0.017453292f : 0;
}
}  // namespace

void FlightControls::RegisterType(engine::Registry& registry) {
  registry.Register<FlightControls>("FlightControls")
      .Field("leftArrow", &FlightControls::leftArrow)
      .Field("rightArrow", &FlightControls::rightArrow)
      .Field("up", &FlightControls::up)
      .Field("down", &FlightControls::down)
      .Field("left", &FlightControls::left)
      .Field("right", &FlightControls::right)
      .Field("throttleBar", &FlightControls::throttleBar)
      .Field("instructionsPartsHolder", &FlightControls::instructionsPartsHolder)
      .Field("instructionToggleThrottleHolder", &FlightControls::instructionToggleThrottleHolder)
      .Field("instructionSlideThrottleHolder", &FlightControls::instructionSlideThrottleHolder)
      .Field("instructionsMap", &FlightControls::instructionsMap);
}

void FlightControls::Awake() {
  // Before the scene's first frame, so the controller's start sees the hints it is to show.
  engine::Node* node = engine().FindRoot("InputController");
  // Looked up by node name first, since the shared reference may not be set this early; the
  // reference is the fallback when no such root node exists.
  InputController* input = node ? node->GetComponent<InputController>() : Ref::inputController.get();
  if (!input) return;
  input->instructionsPartsHolder = instructionsPartsHolder;
  input->instructionToggleThrottleHolder = instructionToggleThrottleHolder;
  input->instructionSlideThrottleHolder = instructionSlideThrottleHolder;
  input->instructionsMap = instructionsMap;
}

void FlightControls::Update() {
  // The scene's input controller is published when the scene starts, maybe after this wakes.
  if (InputController* input = Ref::inputController.get(); input && input->receiver() != this) input->SetReceiver(this);
}

void FlightControls::OnDestroy() {
  // Lets go only if this is still the receiver, so a component that has taken over in the meantime
  // keeps its place.
  if (InputController* input = Ref::inputController.get(); input && input->receiver() == this) input->SetReceiver(nullptr);
}

void FlightControls::OnHoldUI(int fingerId, engine::Node* button, engine::Vec2, engine::Vec2 deltaPixel) {
  InputController* input = Ref::inputController.get();
  // The finger id indexes the two held-finger arrays, so ids outside their range are turned away
  // before any use.
  if (!input || fingerId < 0 || fingerId >= Touch::kFingers) return;
  // True only if the finger held no button in the frame before. It keeps the time-warp message to
  // one showing per press, though this method runs for as long as the button is held.
  const bool firstFrame = !heldLastFrame_[fingerId];
  heldThisFrame_[fingerId] = true;
  const bool arrow = button == leftArrow.get() || button == rightArrow.get();
  if (firstFrame && arrow && Ref::timeWarping) MenuManager::ShowMsg("时间扭曲时无法转动");
  if (button == leftArrow.get()) input->horizontalAxis = -1;
  else if (button == rightArrow.get()) input->horizontalAxis = 1;
  else if (button == up.get()) input->rcsInput.y = 1;
  else if (button == down.get()) input->rcsInput.y = -1;
  else if (button == right.get()) input->rcsInput.x = 1;
  else if (button == left.get()) input->rcsInput.x = -1;
  else if (button == throttleBar.get() && deltaPixel.y != 0) {
    Vessel* mainVessel = Ref::mainVessel.get();
    if (!mainVessel) return;
    if (!mainVessel->controlAuthority) {
      if (MenuManager::MessageAlpha() < kMessageFaded) MenuManager::ShowMsg("无法控制");
      return;
    }
    // The minus sign makes a negative pixel movement raise the throttle. kThrottlePixels of travel
    // covers the whole range, so moving by minus half of it takes 0.2 to 0.7. The switch keeps its
    // state, so the bar alone doesn't turn the throttle on.
    SetThrottleRaw(mainVessel->throttle->throttleRaw + deltaPixel.y / -kThrottlePixels, mainVessel->throttle->throttleOn);
    HintDone(&InputController::instructionSlideThrottleHolder);
  }
}

// Takes a pointer to member so that one routine serves each of the controller's hints. A hint that
// is unset or already hidden is left alone, which lets callers use this on every frame of a held
// key.
void FlightControls::HintDone(engine::Handle<engine::Node> InputController::*hint) {
  InputController* input = Ref::inputController.get();
  if (engine::Node* shown = input ? (input->*hint).get() : nullptr; shown && shown->activeSelf()) {
    shown->SetActive(false);
    input->CheckAllInstructions();
  }
}

void FlightControls::SetThrottleRaw(float raw, bool switchOn) {
  Vessel* mainVessel = Ref::mainVessel.get();
  // NaN would pass through std::clamp unchanged, so values that are not finite are dropped before
  // the clamp.
  if (!mainVessel || !std::isfinite(raw)) return;
  mainVessel->SetThrottle(VesselThrottle::Make(switchOn, std::clamp(raw, 0.f, 1.f)));
}

void FlightControls::OnTouchEnd(int, engine::Vec2 posWorld, bool click) {
  // The map takes its own taps; in the near view a tap uses a part.
  Controller* controller = Controller::Main();
  if (click && Ref::mapView && controller && controller->map.click) controller->map.click(posWorld);
  if (!click || Ref::mapView || !Ref::mainVessel) return;
  // The touch was placed by the camera of the picture on screen, but the physics has since moved
  // the rocket on (1.5 m a frame at 90 m/s): the tap is read against the rocket as it was drawn.
  Vessel* mainVessel = Ref::mainVessel.get();
  if (controller && !Ref::timeWarping && mainVessel->partsManager && mainVessel->partsManager->rb2d) {
    // The tap is shifted by the distance from the camera's game position to the current centre of
    // mass: with the camera at x = 100 and the rocket now at 101.5, it moves 1.5 to the right.
    const engine::Vec2 now = mainVessel->partsManager->rb2d->GetWorldCenterOfMass();
    posWorld = posWorld + (now - engine::Vec2{controller->cameraPositionGame.x, controller->cameraPositionGame.y});
  }
  PointCastParts(posWorld);
}

Part* FlightControls::PointCastPart(engine::Vec2 posWorld) {
  if (!Ref::main) return nullptr;
  const unsigned mask = engine::layers::Mask(engine::layers::FromName("Part Hitbox")) |
                        engine::layers::Mask(engine::layers::FromName("Parts"));
  std::vector<engine::RaycastHit> hits;
  // A ray only 0.01 long serves as a point test that gathers the colliders under the tap.
  engine::PhysicsSystem::Of(Ref::main->engine()).RayCastAll(posWorld, {0, 1}, 0.01f, mask, hits);
  engine::Node* top = nullptr;
  for (const engine::RaycastHit& hit : hits) {
    engine::Node* node = hit.collider ? hit.collider->node() : nullptr;
    // Where parts overlap, the node with the greatest local z wins; on a tie the earlier hit
    // stays.
    if (node && (!top || node->localPosition().z > top->localPosition().z)) top = node;
  }
  // The collider may sit on a child node, so the search climbs until it meets a node that carries
  // a Part.
  for (engine::Node* n = top; n; n = n->parent())
    if (Part* part = n->GetComponent<Part>()) return part;
  return nullptr;
}

void FlightControls::PointCastParts(engine::Vec2 posWorld) {
  Part* part = PointCastPart(posWorld);
  if (!part) return;
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel || part->vessel.get() != mainVessel) {
    MenuManager::ShowMsg("不能在不受自己控制的火箭上使用部件");
    return;
  }
  if (!mainVessel->controlAuthority) {
    MenuManager::ShowMsg("无法控制。火箭需要一个可控太空舱或探测器");
    return;
  }
  part->UsePart();
  if (part->HasEngineModule()) HintDone(&InputController::instructionsPartsHolder);
}

// Uses the lowest group of parts that are ready and returns how many were used; zero means no
// vessel, no control or nothing left to stage.
int FlightControls::UseNextStage() {
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel || !mainVessel->partsManager) return 0;
  if (!mainVessel->controlAuthority) {
    MenuManager::ShowMsg("无法控制。火箭需要一个可控太空舱或探测器");
    return 0;
  }
  // Heights along the rocket's own axis, so a tilted rocket stages as it stands.
  std::vector<Part*> next;
  // Gathered before anything is used, so the lowest height is settled first and the vessel's own
  // parts list isn't being walked while UsePart runs.
  for (Part* p : mainVessel->partsManager->parts)
    if (p && !p->destroyed() && NextStagePart(*p)) next.push_back(p);
  float lowest = INFINITY;
  for (const Part* p : next) lowest = std::min(lowest, p->LocalPosition().y);
  int used = 0;
  // Parts up to kStageLevel above the lowest go together, so boosters side by side fire on one
  // press, while a part higher than that waits for the next.
  for (Part* p : next)
    if (p->LocalPosition().y <= lowest + kStageLevel) {
      p->UsePart();
      ++used;
      // Space starts engines as a tap on them does: the hint that says to tap one is done.
      if (p->HasEngineModule()) HintDone(&InputController::instructionsPartsHolder);
    }
  if (used) engine::LogInfo("Space used {} part(s)", used);
  return used;
}

void FlightControls::ApplyZoom(float zoomDelta) {
  Controller* controller = Controller::Main();
  if (Ref::mapView && controller && controller->map.zoom) return controller->map.zoom(zoomDelta);
  // zoomDelta is a factor, not a difference: 1.1 takes a distance of 50 to 55, before the limits
  // apply. Zero or a negative factor would collapse or flip the distance, so it is ignored.
  if (!controller || Ref::mapView || !std::isfinite(zoomDelta) || zoomDelta <= 0) return;
  controller->SetCameraDistance(std::clamp(controller->cameraDistanceGame * zoomDelta, kMinCameraDistance, kMaxCameraDistance));
}

void FlightControls::ApplyDraging(engine::Vec2 d) {
  Controller* controller = Controller::Main();
  if (Ref::mapView && controller && controller->map.drag) return controller->map.drag(d);
  if (!controller || Ref::mapView || !Ref::main || !Ref::main->Camera) return;
  const float a = CameraTurnRadians();
  // Turns the drag from screen axes into world axes. With the camera at 90 degrees, a drag of (10,
  // 0) becomes (0, 10).
  const engine::Vec2 r{d.x * std::cos(a) - d.y * std::sin(a), d.y * std::cos(a) + d.x * std::sin(a)};
  const float fov = Ref::main->Camera->fieldOfView * 0.017453292f;
  // This equals 2 * tan(fov / 2), the visible height at distance 1; at 60 degrees it is about
  // 1.155. Multiplied by distance / screen height it gives world units per pixel, so the view
  // keeps pace with the finger at any zoom.
  const float k = std::sin(fov) / ((std::cos(fov) + 1) * 0.5f);
  const float height = static_cast<float>(std::max(engine::Screen::height(), 1));
  Vector2 offset = controller->viewPositons + Vector2{r.x, r.y} * (controller->cameraDistanceGame / height * k);
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  const float length = std::hypot(offset.x, offset.y);
  // Scaled as a whole rather than clamped per axis, so the offset keeps its direction at the
  // limit.
  if (length > kMaxViewOffset) offset = offset * (kMaxViewOffset / length);
  controller->viewPositons = offset;
}

void FlightControls::AfterRouting() {
  // The keys come before the highlights, so an arrow lights up for a key as it does for a finger.
  ReadKeys();
  ShowArrowHighlights();
  heldLastFrame_ = heldThisFrame_;
  heldThisFrame_.fill(false);
}

void FlightControls::ReadKeys() {
  InputController* input = Ref::inputController.get();
  if (!input) return;
  const engine::Input& keys = engine::Input::Main();
  // Letters typed into a text field must not steer the rocket or stage it.
  if (keys.textInputActive()) return;
  if (keys.GetKey(engine::keys::kLeft) || keys.GetKey('a')) input->horizontalAxis = -1;
  if (keys.GetKey(engine::keys::kRight) || keys.GetKey('d')) input->horizontalAxis = 1;
  if (keys.GetKey('i')) input->rcsInput.y = 1;
  if (keys.GetKey('k')) input->rcsInput.y = -1;
  if (keys.GetKey('j')) input->rcsInput.x = -1;
  if (keys.GetKey('l')) input->rcsInput.x = 1;
  // A right-button drag pans as a finger on empty space does.
  const engine::Vec2 mouse = keys.mousePosition();
  // rightDragging_ still holds the previous frame's state here, so the first frame of a press only
  // records the position and the view doesn't jump from an old one.
  if (keys.GetMouseButton(1) && rightDragging_) ApplyDraging(lastMouse_ - mouse);
  rightDragging_ = keys.GetMouseButton(1);
  lastMouse_ = mouse;
  const Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel || !mainVessel->throttle) return;
  // What a held key left behind, for the log of a desktop session.
  if (keys.GetKeyUp(engine::keys::kLeftShift) || keys.GetKeyUp(engine::keys::kLeftCtrl))
    engine::LogInfo("Throttle at {}% ({})", static_cast<int>(mainVessel->throttle->throttleRaw * 100),
                    mainVessel->throttle->throttleOn ? "on" : "off");
  if ((keys.GetKeyUp(engine::keys::kLeft) || keys.GetKeyUp(engine::keys::kRight)) && mainVessel->partsManager &&
      mainVessel->partsManager->rb2d)
    engine::LogInfo("Rocket turned to {:.1f} degrees, {:.1f} m above the ground", mainVessel->partsManager->rb2d->GetRotation(),
                    Ref::mainVesselTerrainHeight);
  // Ctrl alone lowers the throttle, so the setting is remembered in case the press turns out to be
  // the start of Ctrl+S or Ctrl+O.
  if (keys.GetKeyDown(engine::keys::kLeftCtrl)) throttleAtCtrl_ = mainVessel->throttle->throttleRaw;
  if (keys.GetKeyUp(engine::keys::kLeftCtrl)) ctrlChord_ = false;
  if (keys.GetKey(engine::keys::kLeftCtrl) && !ctrlChord_ && (keys.GetKeyDown('s') || keys.GetKeyDown('o'))) {
    ctrlChord_ = true;
    // Gives back what Ctrl took off before the letter came: from 0.80, lowered to 0.74, it returns
    // to 0.80. ctrlChord_ then stops further lowering until Ctrl is released.
    SetThrottleRaw(std::max(throttleAtCtrl_, mainVessel->throttle->throttleRaw), mainVessel->throttle->throttleOn);
  }
  // Read after the chord has put the throttle back, so the step below starts from the restored
  // value.
  const float raw = mainVessel->throttle->throttleRaw;
  const bool wasOn = mainVessel->throttle->throttleOn;
  // Uses unscaled time, so a held key moves the throttle at the same rate whatever the game's time
  // scale.
  const float step = kKeyThrottleRate * static_cast<float>(engine().unscaledDeltaTime());
  // Raising the throttle from the keyboard also switches it on: Shift then Space launches.
  if (keys.GetKeyDown('z')) SetThrottleRaw(1, true);
  else if (keys.GetKeyDown('x')) SetThrottleRaw(0, mainVessel->throttle->throttleOn);
  else if (keys.GetKey(engine::keys::kLeftShift)) SetThrottleRaw(raw + step, true);
  else if (keys.GetKey(engine::keys::kLeftCtrl) && !ctrlChord_) SetThrottleRaw(raw - step, mainVessel->throttle->throttleOn);
  if (keys.GetKey(engine::keys::kLeftShift) || keys.GetKey(engine::keys::kLeftCtrl) || keys.GetKeyDown('z') ||
      keys.GetKeyDown('x'))
    HintDone(&InputController::instructionSlideThrottleHolder);
  // The keys that switch the throttle on do what the hint's button does.
  if (!wasOn && mainVessel->throttle && mainVessel->throttle->throttleOn)
    HintDone(&InputController::instructionToggleThrottleHolder);
  // Staging comes last, so a throttle key pressed in the same frame has already taken effect.
  if (keys.GetKeyDown(engine::keys::kSpace)) UseNextStage();
}

void FlightControls::ShowArrowHighlights() {
  const InputController* input = Ref::inputController.get();
  const float axis = input ? input->horizontalAxis : 0;
  auto show = [](engine::Node* arrow, bool on) {
    // The glow is the arrow's first child, an order the layout has to keep. It is switched only on
    // a change.
    engine::Node* glow = arrow ? arrow->child(0) : nullptr;
    if (glow && glow->activeSelf() != on) glow->SetActive(on);
  };
  show(leftArrow.get(), axis == -1);
  show(rightArrow.get(), axis == 1);
}

}  // namespace apsis
