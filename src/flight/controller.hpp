#pragma once
// The flight scene's controller: the game clock, the list of all vessels, the vessel template, the
// body the scene shows, time warp and the switch of the controlled vessel. This holds what vessels
// and rocket assembly need of it; the scene's display, camera, floating origin and save hooks grow
// on it.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "flight/vessel_throttle.hpp"
#include "orbit/double3.hpp"

namespace apsis {

namespace engine {
class Node;
class Template;
}
class Part;
class Planet;
class Vessel;

class Controller : public engine::Behaviour {
 public:
  static constexpr const char* kVesselTemplate = "Vessel";

  std::string startAdress;  // the start body's name
  Planet* loadedPlanet = nullptr;
  std::vector<Vessel*> vessels;  // creation order
  double globalTime = 0;
  int timewarpPhase = 0;
  std::vector<int> warpSpeeds{1, 5, 25, 100, 500, 2500, 10000};
  double startedTimewarpTime = 0;
  const engine::Template* vesselTemplate = nullptr;
  Vector2 cameraOffset;  // camera shake of this frame

  // The scene's controller (Ref::controller), or null outside the flight scene.
  static Controller* Main();
  // The scene controller's clock and loaded body; 0 and none outside the flight scene.
  static double GlobalTime();
  static Planet* LoadedPlanet();

  // The vessels formed from the parts, in order, each from the first part not yet in a vessel.
  std::vector<Vessel*> CreateVesselsFromParts(const std::vector<Part*>& unatendedParts, Vector2 velocity,
                                              float angularVelocity, std::shared_ptr<const VesselThrottle> throttle,
                                              const std::vector<std::string>& inheritedArchivments);

  void SwitchVessel(Vessel* newVessel);
  void EnterTimeWarpMode();
  void ExitTimeWarpMode();
  void OffsetSceneVelocity(Vector2 change);
  // The moving frame may be used (no terrain collider is loaded near the scene). The moving frame
  // comes with the floating origin; until then the scene stays in the body's frame.
  bool GetEnableVelocityOffset() const { return false; }
  // The scene now shows and simulates around `body`; the terrain follows once it exists.
  void SwitchLocation(Planet* body, Double3 position);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace apsis
