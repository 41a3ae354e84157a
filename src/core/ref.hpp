#pragma once
// The game's global state: each scene's references, the process-wide fields every part of the game
// reads, the scene switch and the named records.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/saving_settings.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "orbit/double3.hpp"

namespace apsis {
namespace engine {
class Camera;
}

class InputController;
class Controller;
class PlanetManager;
class Map;
class Vessel;
namespace Saving {
class Menu;  // the scene's save/load menu
}

class Ref : public engine::Behaviour {
 public:
  // The value's name is also the name of the scene it loads.
  enum class SceneType { MainMenu = 0, Build = 1, Game = 2 };
  static std::string_view SceneName(SceneType scene);
  static std::optional<SceneType> SceneFromName(std::string_view name);
  // Game-clock seconds between tries to store settings and records the store refused.
  static constexpr double kRetryUnsavedSeconds = 5;

  Ref();

  // --- scene-bound references, filled in by the scene's description ---
  engine::Handle<engine::Camera> Camera;  // the scene's main camera
  engine::Handle<apsis::InputController> InputController;
  SceneType CurrentScene = SceneType::MainMenu;
  engine::Handle<apsis::Controller> Controller;  // empty outside the flight scene
  engine::Handle<apsis::PlanetManager> PlanetManager;  // empty outside the flight scene
  engine::Handle<apsis::Map> Map;  // empty outside the flight scene
  engine::Handle<apsis::Saving::Menu> Saving;

  // --- process-wide state: lives for the whole run, never reset; see Start for what a scene sets ---
  static inline engine::Handle<Ref> main;
  // Run in order by every scene's Start once the scene's references are published, before the
  // scene's controllers start: what the whole run shares and core itself does not know (the
  // sharing tracker, the migration of old saves, the asset loader), each keeping itself to once
  // per run. The program's scene table fills it.
  static inline std::vector<void (*)()> sceneStartHooks;
  // Whether the world's persistent save has a controlled vessel, so a flight waits to be resumed
  // (the save layer sets it; unset, none waits).
  static inline bool (*worldHasMainVessel)() = nullptr;
  static inline engine::Handle<apsis::InputController> inputController;
  static inline SceneType currentScene = SceneType::MainMenu;
  static inline SceneType lastScene = SceneType::MainMenu;
  static inline engine::Handle<apsis::Controller> controller;
  static inline engine::Handle<apsis::PlanetManager> planetManager;
  static inline engine::Handle<apsis::Map> map;
  static inline engine::Handle<Vessel> mainVessel;
  static inline bool timeWarping = false;
  static inline bool mapView = false;
  static inline double mainVesselHeight = 0;
  static inline double mainVesselTerrainHeight = 0;
  static inline float mainVesselAngleToPlanet = 0;
  static inline Double3 positionOffset;  // floating origin relative to the loaded body's centre
  static inline Double3 velocityOffset;  // moving frame relative to the loaded body
  static inline engine::Handle<apsis::Saving::Menu> saving;
  // Stamp of walks over the part graph: a walk increments it and skips parts already stamped.
  static inline int connectionCheckId = 0;
  // Requests to the next scene, cleared by the scene that consumes them.
  static inline bool openTutorial = false;
  static inline bool loadLaunchedRocket = false;
  // Cheats, read from the settings once per scene start.
  static inline bool infiniteFuel = false;
  static inline bool noDrag = false;
  static inline bool unbreakableParts = false;
  static inline bool noGravity = false;

  // Read-only views.
  static SceneType LastScene() { return lastScene; }
  static const engine::Handle<Vessel>& MainVessel() { return mainVessel; }
  static bool TimeWarping() { return timeWarping; }
  static double MainVesselHeight() { return mainVesselHeight; }
  static double MainVTerrainHeight() { return mainVesselTerrainHeight; }
  static float MainVAngleToPlanet() { return mainVesselAngleToPlanet; }
  // Read-write views.
  static Double3& PositionOffset() { return positionOffset; }
  static Double3& VelocityOffset() { return velocityOffset; }

  // Publishes this scene's references before any other object of the scene starts, then runs
  // sceneStartHooks.
  void Start() override;

  // Remembers the scene being left and switches after the current frame, so flags the caller sets
  // right after the call reach the new scene. False when no scene of that name is registered.
  static bool LoadScene(SceneType sceneToLoad);

  // Number of digits before the decimal point; 0 below 1.
  static int GetFigure(double value);
  // A duration in seconds as "1d 01h 01m 01s", leading zero units left out.
  static std::string GetTimeString(double time);

  // Named JSON records in the persistent key-value store.
  // Flushes at once; false when the store refused (the player is told, the text stays unflushed
  // and in effect until a later flush stores it).
  static bool SaveJsonString(const std::string& jsonData, apsis::Saving::SaveKey fileName);
  // The empty text when nothing is stored, which readers treat as nothing saved.
  static std::string LoadJsonString(apsis::Saving::SaveKey fileName);
  static bool FileExists(apsis::Saving::SaveKey fileName);
  static void DeleteFile(apsis::Saving::SaveKey fileName);  // does not flush
};

}  // namespace apsis
