#pragma once
// One flying assembly of parts. Near the main vessel it is simulated by its rigid body (RealTime):
// each physics step it feels the loaded body's gravity and its parts manager's thrust, drag,
// rotation control and RCS. Far away, or during time warp, it is on rails along its chain of conic
// segments, or stationary at a fixed place relative to a body when it is too slow to orbit. Every
// frame it checks its load distance, moves along its segments and, in real time, checks milestones.
//
// Global positions and velocities are relative to the centre of the vessel's current body.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "flight/vessel_throttle.hpp"
#include "orbit/double3.hpp"
#include "orbit/orbit.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
}
class Part;
class PartsManager;
class Planet;

class Vessel : public engine::Behaviour {
 public:
  using Throttle = VesselThrottle;

  enum class State { RealTime = 0, OnRails = 1, Stationary = 2, OnRailsUnloaded = 3, StationaryUnloaded = 4 };
  enum class ToState { ToRealTime = 0, ToTimewarping = 1, ToUnloaded = 2 };

  struct StationaryData {
    Double3 posToPlane;
    Planet* planet = nullptr;
  };

  // Below this squared distance (x, y) from the main vessel another vessel on the same body is loaded.
  static constexpr double kLoadDistanceSqr = 2.5e7;  // 5 km
  // Slower than this in both axes a vessel goes stationary instead of on rails.
  static constexpr double kStationarySpeed = 0.3;

  // The reward layer's tasks raised by height milestones; set by the reward code.
  static inline void (*raiseTask)(const std::string& task) = nullptr;

  bool controlAuthority = false;
  float horizontalAxis = 0;
  bool RCS = false;
  engine::Handle<PartsManager> partsManager;
  State state = State::RealTime;
  std::vector<Orbit> orbits;
  StationaryData stationaryData;
  engine::Handle<engine::Node> mapIcon;
  std::shared_ptr<const Throttle> throttle = Throttle::Make(false, 0.65f);
  std::vector<std::string> vesselAchievements;
  double archivmentCheckTime = 0;

  // --- forming (the walk lives in the parts manager) ---
  // A new vessel from the controller's vessel template, walked from startPart.
  static Vessel* CreateVessel(Part* startPart, Vector2 velocity, float angularVelocity,
                              std::shared_ptr<const Throttle> throttle, const std::vector<std::string>& vesselArchivments,
                              engine::Node* mapIconHolder);
  void MergeVessel(Vessel* otherVessel);
  void DisasembleVessel();
  void DestroyVessel();

  // --- controls ---
  void SetThrottle(std::shared_ptr<const Throttle> newThrottle);
  engine::Vec2 GetRcsInput() const;
  bool IsMainVessel() const;
  // The main vessel's fuel gauges follow its resource groups; nothing for other vessels.
  void RepositionFuelIcons() const;

  // --- where it is ---
  Double3 GetGlobalPosition();
  Double3 GetGlobalVelocity();
  Planet* GetVesselPlanet() const;
  bool OnSurface() const;
  engine::Node* RigidbodyNode() const;

  // --- states and rails ---
  void SetVesselState(ToState toState);
  State GoOnRails(Planet* initialPlanet, bool reCenter);
  void GoOffRails();
  void EnterNextOrbit();
  void CheckLoadDistance();

  // --- milestones ---
  void CheckForArchivments();
  void CheckOrbitArchivments(const Orbit& orbit);
  void AddArchivment(const std::string& newArchivment);
  // A milestone about a body: "<before> <name> <after>".
  static std::string Milestone(const std::string& before, const std::string& name, const std::string& after) {
    return before + " " + name + " " + after;
  }

  // --- phases ---
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  // One physics step's gravity, thrust, drag, rotation control and RCS.
  void ApplyPhysics();

  // Installs the part-to-vessel hooks of Part (done when the types are registered).
  static void InstallPartHooks();

 private:
  void UpdateRealTime();
  void UpdateOnRails();
  // Leaves real time for rails around `body` from a state relative to it (sphere-of-influence
  // changes of a vessel other than the main one).
  void PassToBody(Planet* body, Double3 position, Double3 velocity);
  // Real time across a sphere of influence: the main vessel takes the scene along (true, it stays
  // in real time); any other passes to the new body's rails (false).
  bool ChangeSphereOfInfluence(Planet* body, Double3 position, Double3 velocity);
  // The chain is empty or its first segment undefined: stay where the vessel is, as stationary.
  State GoStationary(Double3 pos, Planet* planet, const char* reason);
  void UpdateEngineThrottles();
};

// The name of a state ("RealTime", ...), used in the vessel object's name.
const char* StateName(Vessel::State state);

// Registers Vessel and PartsManager and installs the part hooks.
void RegisterVesselTypes(engine::Registry& registry);

}  // namespace apsis
