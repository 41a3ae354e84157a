#pragma once
// The loaded body's surface in the flight scene: 50 base chunks refined by halving wherever a
// vessel comes near and merged again when it leaves, colliders on the finest level, the atmosphere
// picture with its drifting clouds, distance fog, the low-resolution copies of every body in scaled
// space, the floating origin and the switch from one body to another.
//
// Split and merge tests are rescheduled by distance: totalDistanceMoved bounds how far any vessel
// can have moved, and a chunk is looked at again only once the vessels could have closed its margin.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "orbit/double3.hpp"
#include "planets/chunck.hpp"

namespace apsis {

namespace engine {
class MeshRenderer;
class Node;
}  // namespace engine
class Controller;
class Planet;
class Vessel;

class PlanetManager : public engine::Behaviour {
 public:
  static constexpr float launchPadPositionX = 365.0f;
  static constexpr float launchPadPositionY = 25.5f;
  static constexpr int baseChuncksCount = 50;
  // Rim vertices of the atmosphere disc: enough that the rim of a large body stays round close up.
  static constexpr int kAtmosphereRimVertices = 256;
  static constexpr double kScaledSpace = 0.0001;
  static constexpr double kMaxMargin = 100000;

  // Where a vessel is (relative to the loaded body's centre) and how fast it moves there.
  struct VesselPoint {
    Double3 position;
    double speed = 0;
  };
  using VesselSource = std::function<void(std::vector<VesselPoint>& out)>;

  struct LowRezPlanet {
    Planet* planet = nullptr;
    engine::Handle<engine::Node> holder;
    std::unique_ptr<Chunck> outline;  // bodies with terrain
  };

  std::vector<Chunck*> activeChuncks;    // the leaves of the refinement, shown
  std::vector<Chunck*> colliderChuncks;  // the finest, with colliders
  engine::Handle<engine::MeshRenderer> atmosphere;
  engine::Handle<engine::Node> chuncksHolder;
  engine::Handle<engine::Node> launchPad;  // scene data
  engine::Handle<engine::Node> scaledHolder;
  double totalDistanceMoved = 0;
  std::vector<LowRezPlanet> lowRezPlanets;
  Planet* loadedPlanet = nullptr;
  // The vessels the chunks refine around; by default those of the flight scene in real time
  // (by their rigid body) or stationary.
  VesselSource vesselSource = SceneVessels;
  // Moves the scene's origin by `change` with everything in it; by default only the origin moves.
  std::function<void(Double3 change)> shiftScene;
  float fogDistance = 23;  // the camera distance the fog was last set for

  static PlanetManager* Main();

  // The loaded body becomes newPlanet around `focus` (relative to its centre): vessels elsewhere
  // are unloaded, the origin snaps to the focus in whole kilometres, terrain and atmosphere load.
  void SwitchLocation(Planet* newPlanet, Double3 newFocusPosition, bool showSwitchMsg, double unloadDistance);
  void LoadTerrain(Planet* planet);
  void LoadAtmosphere(Planet* planet);
  static engine::Node* CreateAtmosphere(const Planet& planet, engine::Node* parent, int layer, int sortingLayer);
  // The message for the main vessel passing from oldPlanet to newPlanet; empty between siblings.
  static std::string SwitchedPlanetMsg(const Planet* newPlanet, const Planet* oldPlanet);
  static void ShowSwitchedPlanetMsg(const Planet* newPlanet, const Planet* oldPlanet);
  // The only writer of Ref::positionOffset.
  void UpdatePositionOffset(Double3 newPlanetOffset);
  void UpdateFog(float newDistance);
  void CreateLowRezPlanets(const std::vector<Planet*>& bodies);
  void PositionLowRezPlanets(double time);

  // One loading pass: advance the clock by the fastest vessel over frameTime, then split and merge
  // the chunks whose time has come.
  void UpdateChuncksLoading(double frameTime);
  double GetMaxVesselsVelocity() const;
  double GetMinDistanceToVessels(const Chunck& chunck) const;
  bool ColliderChuncksLoaded() const { return !colliderChuncks.empty(); }
  // Makes every pending test run on the next pass (vessel switch, end of time warp).
  void AddDistanceMoved(double distance) { totalDistanceMoved += distance; }
  std::size_t ChunckCount() const { return chuncks_.size(); }

  static void SceneVessels(std::vector<VesselPoint>& out);
  // A vessel's point when it counts for the terrain: real time (origin + rigid body's centre of
  // mass, moving with the moving frame plus its body's speed) or stationary.
  static std::optional<VesselPoint> PointOf(Vessel& vessel);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Pad, terrain and colliders where the origin `offset` puts them.
  void Place(Double3 offset);
  bool TrySplitChunck(Chunck* chunck);
  void SplitChunck(Chunck* chunck);
  // Merges when the pair may go; `index`, the walk's position, steps back over removed entries.
  bool TryMergeChunck(Chunck* firstHalf, std::size_t& index);
  void MergeChunck(Chunck* firstHalf, std::size_t& index);
  Chunck* Own(std::unique_ptr<Chunck> chunck);
  void Release(Chunck* chunck);
  void ClearChuncks();
  double LevelLOD(int level) const;
  std::string StartAdress() const;

  engine::Handle<Controller> controller_;          // the scene's, when the manager is part of one
  std::vector<std::unique_ptr<Chunck>> chuncks_;  // every chunk, hidden parents too
  std::vector<VesselPoint> points_;               // the vessels of the current pass
  int pass_ = 0;
};

}  // namespace apsis
