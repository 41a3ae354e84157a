/*
 * Joins the flight scene to the map view. Start builds the source, the view over it and a hidden
 * drawable, then fills controller->map with callbacks through which taps, zooms and drags arrive.
 * ToggleMap flips Ref::mapView and swaps the camera's mask and clip planes. While the map is
 * shown, LateUpdate refreshes the source and calls Draw, which fits the menu area, builds frame_,
 * places the camera and draws, in that order. Without a controller view_ stays null and the entry
 * points do nothing.
 */
#include "map/map.hpp"

#include <cmath>

#include "core/input_controller.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/immediate_drawable.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui_rect.hpp"
#include "flight/controller.hpp"
#include "flight/controls/flight_commands.hpp"
#include "flight/controls/flight_controls.hpp"
#include "flight/vessel.hpp"
#include "map/flight_map_source.hpp"
#include "map/map_drawing.hpp"

namespace apsis {

namespace {
constexpr const char* kLayerName = "Map";
}  // namespace

void Map::RegisterType(engine::Registry& registry) {
  registry.Register<Map>("Map").Field("startZoom", &Map::startZoom).Field("dashTexture", &Map::dashTexture);
}

void Map::Start() {
  Controller* controller = Controller::Main();
  if (controller == nullptr) {
    engine::LogInfo("The map found no flight controller and stays off");
    return;
  }
  source_ = std::make_unique<FlightMapSource>(*controller);
  // The view is built on the source, so the source comes first. The members are declared in the
  // same order, which destroys the view before its source.
  view_ = std::make_unique<MapView>(*source_);
  // The interface is looked up when recovery is asked for, so it need not exist yet when the map
  // starts.
  source_->recover = [this] {
    engine::Node* ui = engine().Find("Flight Interface");
    if (FlightCommands* commands = ui ? ui->GetComponent<FlightCommands>() : nullptr) commands->StartRecovery();
  };

  engine::Node* holder = engine::Node::Create("Map Drawing", node());
  int layer = engine::layers::Register(kLayerName);
  if (layer >= 0) holder->SetLayer(layer);
  drawable_ = holder->AddComponent<engine::ImmediateDrawable>();
  drawable_->SetSortingLayerName(kLayerName);
  drawable_->dashTexture = engine::Texture::Load(dashTexture);
  // Dashes repeat the texture along a line, so its coordinates run past 1 and must wrap.
  if (drawable_->dashTexture) drawable_->dashTexture->SetWrap(engine::TextureWrap::Repeat);
  holder_ = holder;
  holder->SetActive(false);

  // These callbacks capture this, so OnDestroy has to clear controller->map before the object goes
  // away.
  controller->map.initialize = [this] { InitializeMap(); };
  controller->map.selectedVessel = [this]() -> Vessel* { return source_->VesselOf(view_->selected.vessel); };
  controller->map.follow = [this](Planet* body, Double3 position) { view_->Follow(body, position); };
  controller->map.clearSelection = [this] { view_->Select({}); };
  // The null test matters: with no target and no main vessel both pointers are null and would
  // compare equal, and a targeted body would be cleared.
  controller->map.clearTargetIfMain = [this] {
    if (view_->target.vessel != nullptr && view_->target.vessel == source_->MainVessel()) view_->SetTarget({});
  };
  controller->map.setTarget = [this](Planet* body, Vessel* vessel) {
    view_->SetTarget({body, vessel ? source_->Of(vessel) : nullptr});
  };
  controller->map.redrawOrbits = [this] {
    if (Ref::mapView) Draw();
  };
  controller->map.click = [this](Vector2 p) { OnClick(p); };
  controller->map.zoom = [this](float f) { ApplyZoom(f); };
  controller->map.drag = [this](Vector2 d) { ApplyDraging(d); };
  controller->map.consumesEscape = [this] { return ConsumesEscape(); };
  controller->map.position = [this] { return view_->mapPosition; };
  controller->map.followedBody = [this] { return view_->followingPlanet; };
  // position carries the zoom in z beside the place in x and y, so one vector restores both.
  controller->map.restore = [this](Planet* body, Double3 position) {
    view_->StopFollowingVessel();
    view_->followingPlanet = body;
    view_->UpdateMapPosition(position);
    view_->UpdateMapZoom(position.z);
  };
  controller->map.toggle = [this] { ToggleMap(); };
  Ref::map = engine::Handle<Map>(this);
  if (Ref::main) Ref::main->Map = Ref::map;
  InitializeMap();
}

void Map::InitializeMap() {
  if (!view_) return;
  Controller* controller = Controller::Main();
  Planet* start = source_->StartBody();
  if (start == nullptr && controller != nullptr) start = controller->loadedPlanet;
  // The present zoom is kept if both it and the last frame's zoom are positive. Otherwise the map
  // opens at startZoom.
  view_->InitializeMap(start, view_->mapPosition.z > 0 && frame_.zoom > 0 ? view_->mapPosition.z : startZoom);
}

void Map::OnDestroy() {
  if (Controller* controller = Controller::Main()) controller->map = {};
  // Lets go of the shared handle only if it still points here, so that another map's registration
  // is left in place.
  if (Ref::map.get() == this) Ref::map.reset();
}

void Map::ToggleMap() {
  if (!view_) return;
  Ref::mapView = !Ref::mapView;
  engine::Camera* camera = Ref::main && Ref::main->Camera ? Ref::main->Camera.get() : nullptr;
  if (holder_) holder_->SetActive(Ref::mapView);
  if (Ref::mapView) {
    if (camera) {
      // Taken on opening and put back on closing. While the map is open the camera holds the map's
      // values, which must not be saved over the flight's.
      savedMask_ = camera->cullingMask;
      savedNear_ = camera->nearClip;
      savedFar_ = camera->farClip;
      int layer = engine::layers::FromName(kLayerName);
      // A mask with this single bit makes the camera draw the map's layer alone. If the layer
      // could not be registered the mask is left as it was.
      if (layer >= 0) camera->cullingMask = 1u << layer;
    }
    source_->Refresh();
    // Draws at once, so that the map does not open on an old frame.
    Draw();
  } else if (camera) {
    // The flight places the camera again from the next frame on.
    camera->cullingMask = savedMask_;
    camera->nearClip = savedNear_;
    camera->farClip = savedFar_;
    if (Controller* controller = Controller::Main()) {
      Vector2 at = controller->cameraPositionGame + controller->viewPositons;
      camera->node()->SetLocalPosition({at.x, at.y, -controller->cameraDistanceGame});
    }
  }
  if (Ref::inputController && Ref::inputController->instructionsMap)
    Ref::inputController->instructionsMap->SetActive(false);
}

float Map::PixelToMapUnits(const engine::Camera& camera) const {
  float h = static_cast<float>(std::max(1, camera.pixelHeight()));
  // The height seen at the map's depth, divided by the pixels that cover it. With a 90 degree
  // field of view, depth 10 and 1000 pixels it is 2 * 1 * 10 / 1000 = 0.02, so a drag of 50 pixels
  // moves 1 unit.
  return 2 * std::tan(camera.fieldOfView * 0.5f * 0.017453292f) * frame_.depth / h;
}

void Map::OnClick(Vector2 posWorld) {
  if (!view_) return;
  bool hit = view_->OnClickEmpty(posWorld);
  // Unscaled time, so time warp does not shorten the double tap. lastClicked_ is compared before
  // it is overwritten below, and a miss is recorded too, which breaks the pair.
  double now = engine().unscaledTime();
  // A second tap on the same body soon after the first focuses it.
  if (hit && view_->selected.planet != nullptr && view_->selected == lastClicked_ &&
      now - lastClickTime_ < kDoubleClickSeconds)
    view_->Focus();
  if (hit && Ref::inputController) Ref::inputController->PlayClickSound(0.6f);
  lastClicked_ = view_->selected;
  lastClickTime_ = now;
}

void Map::ApplyZoom(float zoomDelta) {
  // Refuses NaN, infinity, zero and negative factors, since the factor multiplies the stored zoom
  // and one bad value would stay in it.
  if (!view_ || !std::isfinite(zoomDelta) || zoomDelta <= 0) return;
  view_->UpdateMapZoom(view_->mapPosition.z * zoomDelta);
}

void Map::ApplyDraging(Vector2 deltaPixel) {
  if (!view_ || !Ref::main || !Ref::main->Camera) return;
  float unit = PixelToMapUnits(*Ref::main->Camera);
  view_->Drag({deltaPixel.x * unit, deltaPixel.y * unit});
}

// ReadKeys clears the selection on Esc, so the selection alone would answer false right after.
// escapeUsed_ keeps the answer true until LateUpdate.
bool Map::ConsumesEscape() const { return Ref::mapView && view_ && (escapeUsed_ || view_->selected); }

void Map::ReadKeys() {
  const engine::Input& input = engine::Input::Main();
  // Read before the test below because it must work while the map is closed too.
  if (input.GetKeyDown('m')) ToggleMap();
  if (!Ref::mapView) return;
  if (input.GetKeyDown('f')) view_->ToggleFollow();
  if (input.GetKeyDown('t')) view_->Target();
  if (input.GetKeyDown(engine::keys::kEscape) && view_->selected) {
    view_->Select({});
    escapeUsed_ = true;
  }
}

void Map::Update() {
  if (!view_) return;
  ReadKeys();
}

void Map::PlaceCamera(engine::Camera& camera) {
  // The map lies on the plane z = 0 at its depth in front of the camera, where the input
  // controller finds tapped points.
  camera.node()->SetLocalPosition({0, 0, -frame_.depth});
  camera.node()->SetLocalRotation(0);
  // Both planes scale with the depth: at depth 300 they lie at 3 and 3000. The lower bounds keep
  // near above zero and far beyond near.
  camera.nearClip = std::max(1e-4f, frame_.depth * kNearFraction);
  camera.farClip = std::max(camera.nearClip * 2, frame_.depth * kFarFraction);
}

void Map::LateUpdate() {
  // Reset before the early return, so that the flag does not outlast a frame in which the map was
  // closed.
  escapeUsed_ = false;
  if (!view_ || !Ref::mapView) return;
  source_->Refresh();
  Draw();
}

void Map::FitMenuArea(const engine::Camera& camera) {
  // The visible plane at the map's depth, less a margin, and left of the throttle bar, which
  // stays over the map and takes the taps on it.
  const float depth = static_cast<float>(view_->mapPosition.z / MapView::mapScale);
  // Worked out from the view's current zoom, because frame_ still holds the previous frame's depth
  // at this point in Draw.
  const float halfHeight = std::tan(camera.fieldOfView * 0.5f * 0.017453292f) * depth;
  const float unit = 2 * halfHeight / static_cast<float>(std::max(1, camera.pixelHeight()));
  const float halfWidth = unit * static_cast<float>(camera.pixelWidth()) / 2;
  const float margin = kMenuMargin * halfHeight;
  float right = halfWidth;
  // The search by name is repeated only while the handle is empty.
  if (!throttleBar_) {
    engine::Node* ui = engine().Find("Flight Interface");
    if (FlightControls* controls = ui ? ui->GetComponent<FlightControls>() : nullptr) throttleBar_ = controls->throttleBar;
  }
  // PixelRect counts from the screen's left edge, the area from its centre: with 1000 pixels
  // across, 0.02 units each and the bar at 900, right is (900 - 500) * 0.02 = 8 instead of 10.
  if (throttleBar_ && throttleBar_->activeInHierarchy())
    if (auto* rect = throttleBar_->GetComponent<engine::UIRect>())
      right = std::min(right, (rect->PixelRect().x - static_cast<float>(camera.pixelWidth()) / 2) * unit);
  view_->menuArea = {{-halfWidth + margin, -halfHeight + margin}, {right - margin, halfHeight - margin}};
}

void Map::Draw() {
  if (Ref::main && Ref::main->Camera) FitMenuArea(*Ref::main->Camera);
  // The menu area must be set before this call to count in this frame, and the camera placed after
  // it, as PlaceCamera reads the depth it fills in.
  view_->BuildFrame(frame_);
  if (Ref::main && Ref::main->Camera) PlaceCamera(*Ref::main->Camera);
  if (drawable_) DrawMapFrame(frame_, *drawable_);
}

}  // namespace apsis
