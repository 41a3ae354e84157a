#pragma once
// The map's state and rules, free of drawing: which body or vessel the view follows, the view
// centre and zoom, selection, target, focus and follow, the selection menu, and every frame's
// geometry (bodies, orbit lines, trajectories, markers, labels) as a MapFrame. Positions are
// kept in double precision and narrowed only relative to the camera, at 1 unit per 10000 m.
#include <optional>
#include <unordered_map>
#include <vector>

#include "map/element_manager.hpp"
#include "map/map_frame.hpp"
#include "map/map_source.hpp"
#include "map/orbit_lines.hpp"
#include "orbit/transfer_window.hpp"

namespace apsis {

class Planet;

class MapView {
 public:
  static constexpr double mapScale = 10000;
  static constexpr double maxZoom = 200000000000.0, minZoom = 500;
  static constexpr int maxPatchConics = 3;

  enum class Action { Target = 0, Focus = 1, Switch = 2, Follow = 3, Recover = 4, Destroy = 5 };

  // A selected or targeted thing: a body or a vessel (or nothing).
  struct Item {
    Planet* planet = nullptr;
    MapVessel* vessel = nullptr;
    bool operator==(const Item&) const = default;
    explicit operator bool() const { return planet != nullptr || vessel != nullptr; }
  };

  explicit MapView(MapSource& source);

  // At scene start: follows `startBody` with the given zoom.
  void InitializeMap(Planet* startBody, double zoom);

  void UpdateMapPosition(Double3 position);  // x, y: view centre; z: zoom (ignored)
  void UpdateMapZoom(double zoom);
  // Moves the view centre by a distance in map units (a drag).
  void Drag(Vector2 deltaMapUnits);
  // A tap at a point in map units around the camera; true when it hit a button or a thing.
  bool OnClickEmpty(Vector2 clickPositionWorld);

  void Select(Item item);
  void Target();
  void SetTarget(Item item);
  void Focus();
  void ToggleFollow();
  void StopFollowingVessel();
  void Follow(Planet* body, Double3 position);  // the flight's own switch of vessel or location
  void RunAction(Action action);

  // The frame's geometry; `frame` is reused between frames.
  void BuildFrame(MapFrame& frame);

  std::vector<Orbit>& GetVesselOrbits(MapVessel* vessel);
  MapVessel* GetOtherVessel() const;
  bool IsNotNull(const Item& item) const;
  float GetOrbitLineAlpha(double SOI) const;
  // Alpha of the orbit-line level d (the lines of bodies of depth d, and of vessels around bodies
  // of depth d - 1).
  float LevelAlpha(int depth) const;

  Double3 mapPosition{0, 0, 1e7};
  Planet* followingPlanet = nullptr;
  MapVessel* followVessel = nullptr;
  Item selected, target;
  TransferWindow::Data transferWindowData;
  float orbitLineWidth = 0;
  // Where the selection menu stays, in map units around the camera: the map sets it from the
  // screen each frame, and the menu moves in from an edge it would cross. Unbounded until then.
  struct Area {
    Vector2 min{-1e30f, -1e30f}, max{1e30f, 1e30f};
  } menuArea;

  // The body node of the last frame (map units around the camera).
  Vector2 NodePosition(const Planet* body) const;
  Vector2 VesselIconPosition(MapVessel* vessel) const;

 private:
  double Time() const { return source_.GlobalTime(); }
  Double3 ViewCentreOf(const Planet* body) const;  // reference point of the view, solar-system coordinates
  void PositionPlanets(MapFrame& frame);
  void DrawBody(MapFrame& frame, Planet* body);
  void DrawSelectionMenu(MapFrame& frame);
  // The top centre of a menu of this size hung from `top`, moved into menuArea.
  Vector2 MenuTop(Vector2 top, float halfWidth, float height) const;
  void DrawTransferWindow(MapFrame& frame, std::vector<Orbit>& orbits);
  void DrawClosestApproach(std::vector<Orbit>& main, std::vector<Orbit>& other);
  void TryFollowSatellite();
  void TryFollowParent();
  void TryStopFollow();
  void SwitchFollowingBody(Planet* body);
  void UpdateSelectButtons();
  OrbitLines::Context LineContext(MapFrame& frame);

  MapSource& source_;
  ElementManager labels_;
  // The surface outline of a body with terrain, map units around its centre (made once).
  const std::vector<Vector2>& Outline(const Planet* body);
  std::unordered_map<const Planet*, Double3> nodes_;
  std::unordered_map<const Planet*, std::vector<Vector2>> outlines_;  // map units around the camera, exact
  Double3 reference_;
  std::vector<Orbit> fresh_[2];  // chains computed this frame for vessels in real time
  int freshUsed_ = 0;
  std::vector<Orbit> none_;
  std::vector<Action> buttons_;  // visible menu buttons, top to bottom
  MapFrame* frame_ = nullptr;
};

}  // namespace apsis
