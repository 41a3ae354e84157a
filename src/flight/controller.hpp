#pragma once
// The flight scene's controller: the game clock, the list of all vessels, the vessel template, the
// body the scene shows, the floating origin and moving frame, time warp, the switch of the
// controlled vessel, the scene's start and the ways out of it. The flight display and commands, the
// terrain and the saves plug into it through the hooks below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "flight/vessel_throttle.hpp"
#include "orbit/double3.hpp"
#include "parts/placed_part_save.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
class Template;
}  // namespace engine
class Orbit;
class Part;
class Planet;
class Vessel;

class Controller : public engine::Behaviour {
 public:
  static constexpr const char* kVesselTemplate = "Vessel";
  // The launch pad on the start body: x, and height above its radius.
  static constexpr double kLaunchPadX = 365.0;
  static constexpr double kLaunchPadHeight = 25.5;
  // The floating origin keeps the main vessel within this many metres of the scene's origin.
  static constexpr float kPositionBound = 1000;
  // The moving frame keeps the main vessel's scene speed within this, in steps of twice it.
  static constexpr float kVelocityBound = 25;
  // Game-clock seconds to the first autosave, between autosaves, and between regular checks.
  static constexpr double kFirstAutosave = 10, kAutosaveInterval = 15, kRegularInterval = 0.5;
  static constexpr float kLaunchCameraDistance = 23;

  // What the terrain manager does for the scene. It fills these when it wakes; without it the
  // controller keeps the origin itself, places the launch pad and knows no terrain colliders.
  struct LocationHooks {
    // The only writer of Ref::positionOffset: moves terrain and pad with the origin.
    std::function<void(Double3 newOffset)> updatePositionOffset;
    std::function<void(Planet* body, Double3 focus, bool showMessage, double unloadDistance)> switchLocation;
    std::function<bool()> colliderChuncksLoaded;
    // Advances the distance clock of the terrain's split and merge tests.
    std::function<void(double distance)> addDistanceMoved;
  };
  // The world's persistent save (neutral until the saves exist).
  struct SaveHooks {
    // Resumes the world's save; false when there is none.
    std::function<bool()> loadPersistant;
    // Loads the world around a new launch from the pad; false when the world has no vessels.
    std::function<bool(Double3 pad)> loadForLaunch;
    std::function<void()> updatePersistant;
  };
  // The flight display and its commands (camera placement, readouts) hook in here.
  struct DisplayHooks {
    std::function<void()> positionCamera;
    std::function<void(double speed, double height, bool terrainHeight)> updateUI;
    std::function<void()> repositionFuelIcons;
    // The main vessel's throttle changed: the on/off label, the bar, its colour and the percentage
    // (VesselThrottle::PercentText).
    std::function<void(const VesselThrottle& throttle)> showThrottle;
    // The camera turned at once to the angle it would turn to, and held still (a loaded save).
    std::function<void()> snapCameraAngle;
  };
  // The map view's part in vessel switching.
  struct MapHooks {
    std::function<void()> initialize;
    std::function<Vessel*()> selectedVessel;
    std::function<void(Planet* body, Double3 position)> follow;
    std::function<void()> clearSelection;
    // Clears the map's target when it is now the main vessel.
    std::function<void()> clearTargetIfMain;
    // A flight program's target: a body, a vessel, or neither (none).
    std::function<void(Planet* body, Vessel* vessel)> setTarget;
    // Every vessel went on rails: the orbit lines are drawn anew.
    std::function<void()> redrawOrbits;
    // While the map is shown: its taps (points of the map's plane), zoom factors and drags (pixels).
    std::function<void(Vector2 posWorld)> click;
    std::function<void(float zoomDelta)> zoom;
    std::function<void(Vector2 deltaPixel)> drag;
    // True when Esc is the map's this frame (it clears the map's selection) rather than the flight's.
    std::function<bool()> consumesEscape;
    // What a save keeps of the map, and its restoring: the followed body and the view's centre
    // (x, y) and zoom (z); the map view shown or hidden.
    std::function<Double3()> position;
    std::function<Planet*()> followedBody;
    std::function<void(Planet* body, Double3 position)> restore;
    std::function<void()> toggle;
  };
  // Stands in for rocket assembly (CreatePartsFromBuild) when set: tests of the scene's start.
  using CreatePartsFromBuildFn = std::function<bool(Double3 pad)>;

  std::string startAdress;  // the start body's name (the asset loader's)
  Planet* loadedPlanet = nullptr;
  std::vector<Vessel*> vessels;  // creation order
  double globalTime = 0;
  int timewarpPhase = 0;
  // Time factor per phase; phase 0 is normal flight. Scene data.
  std::vector<int> warpSpeeds{1, 5, 25, 100, 500, 2500, 10000, 50000, 100000};
  double startedTimewarpTime = 0;
  const engine::Template* vesselTemplate = nullptr;
  bool enableVelocityOffset = true;
  float cameraDistanceGame = kLaunchCameraDistance;
  Vector2 cameraPositionGame;
  Vector2 cameraOffset;  // camera shake of this frame
  Vector2 viewPositons;  // camera pan set by dragging
  double updatedPersistantTime = 0;
  double regularUpdateTime = 0;
  engine::Handle<engine::Node> launchPad;      // scene data
  engine::Handle<engine::Node> audioListener;  // scene data
  std::string cheatEnabledText;

  LocationHooks location;
  SaveHooks saves;
  DisplayHooks display;
  MapHooks map;
  static inline CreatePartsFromBuildFn createPartsFromBuild;

  // The scene's controller (Ref::controller), or null outside the flight scene.
  static Controller* Main();
  // The scene controller's clock and loaded body; 0 and none outside the flight scene.
  static double GlobalTime();
  static Planet* LoadedPlanet();

  // --- scene start and the ways out ---
  void IniciateGameScene();
  void Relaunch();
  void BuildNew();
  void OpenTutorial();
  void ExitGameScene(bool showAd);
  // Esc on desktop: the exit warning.
  void AskExitGameScene();

  // --- vessels ---
  // The vessels formed from the parts, in order, each from the first part not yet in a vessel.
  std::vector<Vessel*> CreateVesselsFromParts(const std::vector<Part*>& unatendedParts, Vector2 velocity,
                                              float angularVelocity, std::shared_ptr<const VesselThrottle> throttle,
                                              const std::vector<std::string>& inheritedArchivments);
  // The map's selected vessel becomes the main vessel (button).
  void SwitchVessel();
  // Reads the design stored under ToLaunch and stands it on the launch pad as vessels; the first
  // becomes the main vessel. Nothing when the record is not a design.
  std::vector<Vessel*> CreatePartsFromBuild(Double3 launchPadPosition, const PartLookup& lookup);

  void SwitchVessel(Vessel* newVessel);

  // --- time warp ---
  void AccelerateTime();
  void DecelerateTime();
  void EnterTimeWarpMode();
  void ExitTimeWarpMode();
  int WarpSpeed() const;
  // The game time the clock reaches this frame: now + frameTime × factor, or in normal flight the
  // physics steps taken × their length; never past the first time-warp stop of any segment of the
  // main vessel's chain that the frame reaches, and never before now. Sets stopAt when a stop cut it.
  static double NextGlobalTime(double now, double advance, std::vector<Orbit>& chain, bool& stopAt);

  // --- floating origin and moving frame ---
  void CheckPositionBounds();
  void CheckVelocityBounds();
  void OffsetScenePosition(Vector2 change);
  // OffsetScenePosition in double precision (location switches cross whole spheres of influence).
  void ShiftScene(Double3 change);
  void OffsetSceneVelocity(Vector2 change);
  // The moving frame may be used: no terrain collider is loaded near the scene.
  bool GetEnableVelocityOffset() const;
  // Moves the origin (and the terrain and launch pad with it); `force` applies it even when it
  // equals the current one (scene start, where the pad has not been placed yet).
  void UpdatePositionOffset(Double3 newOffset, bool force = false);
  // sign(u) × 50 × whole part of ((|u| + 25) / 50): the frame step that brings u into ±25.
  static double Round50(double u);
  // The scene now shows and simulates around `body`, its origin at `position` snapped to whole
  // kilometres.
  void SwitchLocation(Planet* body, Double3 position, bool showMessage = false, double unloadDistance = 0);
  void AddTerrainDistance(double distance);
  // How far the moving frame has carried the origin in the physics step being run (zero outside
  // one, or before this step's move). A body's forces of the step are for where it is before the
  // step integrates it: its global position less this.
  Double3 OriginMovedThisStep() const;
  void SetCameraDistance(float distance) { cameraDistanceGame = distance; }
  void UpdateMainVesselStats();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  void RegularUpdate();
  // Converts the moving frame into the real-time bodies' velocities.
  void DropMovingFrame();
  void AdvanceClock();
  void ReadKeys();
  void PlaceStationaryVessels();
  void PlaceLaunchPad();
  void PlaceCameraAndListener();
  void ShowWarpSpeed(float seconds);

  Double3 originMove_;
  uint64_t originMoveFrame_ = ~uint64_t{0};
  int originMoveStep_ = -1;
};

}  // namespace apsis
