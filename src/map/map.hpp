#pragma once
// The flight scene's map view: while Ref::mapView is set it takes the main camera to the scene
// origin, draws the solar system at 1 unit per 10000 m through one drawable rebuilt every frame,
// and answers the taps, drags, pinches and desktop keys of the map.
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "map/map_frame.hpp"
#include "map/map_view.hpp"

namespace apsis {

namespace engine {
class Camera;
class ImmediateDrawable;
class Node;
class Registry;
}  // namespace engine
class FlightMapSource;

class Map : public engine::Behaviour {
 public:
  static constexpr double kDoubleClickSeconds = 0.35;
  // Clip planes around the map's depth: the map lies between these fractions of it.
  static constexpr float kNearFraction = 0.01f, kFarFraction = 10;
  // The selection menu keeps this fraction of half the screen's height from the edges.
  static constexpr float kMenuMargin = 0.03f;

  // --- scene data ---
  double startZoom = 3e6;
  std::string dashTexture = "Map Dash";

  MapView* view() const { return view_.get(); }
  const MapFrame& frame() const { return frame_; }

  void ToggleMap();
  // From the flight controls while the map is shown; taps at a point of the map's plane.
  void OnClick(Vector2 posWorld);
  void ApplyZoom(float zoomDelta);
  void ApplyDraging(Vector2 deltaPixel);
  // True while Esc is the map's this frame (a selection to clear), not the flight's.
  bool ConsumesEscape() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  void InitializeMap();
  void PlaceCamera(engine::Camera& camera);
  void Draw();
  void ReadKeys();
  float PixelToMapUnits(const engine::Camera& camera) const;
  void FitMenuArea(const engine::Camera& camera);

  std::unique_ptr<FlightMapSource> source_;
  std::unique_ptr<MapView> view_;
  MapFrame frame_;
  engine::ImmediateDrawable* drawable_ = nullptr;
  engine::Handle<engine::Node> holder_;
  engine::Handle<engine::Node> throttleBar_;
  unsigned savedMask_ = ~0u;
  float savedNear_ = 0.3f, savedFar_ = 1000;
  double lastClickTime_ = -1;
  MapView::Item lastClicked_;
  bool escapeUsed_ = false;
};

}  // namespace apsis
