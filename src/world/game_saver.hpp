#pragma once
// A game save: the whole flight scene (every vessel with its parts, joints and module values, the
// clock, time warp, the floating origin and moving frame, the camera distance and the map), made
// from the running scene and loaded back into it. Loading checks the whole save before the scene
// is touched: a save that cannot be loaded leaves the scene as it was.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_fields.hpp"
#include "flight/part.hpp"
#include "flight/vessel_throttle.hpp"
#include "orbit/double3.hpp"
#include "parts/placed_part_save.hpp"

namespace apsis {

class Planet;
class Vessel;

class GameSaver {
 public:
  struct VesselSave {
    std::string adress;  // the body whose frame the vessel is in
    Double3 globalPosition;
    Double3 globalVelocity;
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
    int state = 0;              // Vessel::State
    VesselThrottle throttle;
    std::vector<Part::Save> parts;
    std::vector<Part::Joint::Save> joints;
    std::vector<std::string> vesselArchivments;
    bool RCS = false;
  };

  struct Quicksave {
    std::string saveName;
    double globalTime = 0;
    int timeWarpPhase = 0;
    double startedTimewapTime = 0;
    float camDistance = 0;
    bool mapView = false;
    Double3 mapPosition;  // z: zoom
    std::string mapFollowingAdress;
    int mainVesselId = -1;
    std::vector<VesselSave> vessels;
    Double3 positionOffset;
    Double3 velocityOffset;

    // A save of the running flight scene. Vessels whose place is not a finite number are left
    // out (logged), so a save never holds a value a reader must refuse.
    static Quicksave CreateQuicksave(const std::string& saveName);
  };

  // The largest save file read (a full scene of 10 000-part vessels stays far below).
  static constexpr size_t kMaxFileBytes = size_t(64) << 20;

  // The save as the file's text (indented JSON). Non-finite numbers, which JSON cannot hold, are
  // written as 0 with a logged line naming their place.
  static std::string ToText(const Quicksave& save);
  // A save from a file's text; nullopt with the reason in error when the text is not a save. A
  // vessel record with a fault is dropped (and mainVesselId follows the records kept), so one bad
  // vessel never costs the rest of the world; a fault in the save's own members refuses it.
  // `dropped` receives one line per vessel record left out.
  static std::optional<Quicksave> FromText(std::string_view text, const std::string& source, std::string* error,
                                           std::vector<std::string>* dropped = nullptr);

  static int GetVesselListIndex(const Vessel* vessel);
  static std::vector<VesselSave> GetVesselSaveData(const std::vector<Vessel*>& vessels);
  static std::vector<Part::Save> GetPartsSaveData(const std::vector<Part*>& parts);
  static std::vector<Part::Joint::Save> GetPartsJointsSave(const std::vector<Part*>& parts);

  // Replaces the scene's vessels with the save's. False, with the reason in error and the scene
  // untouched, when the save cannot be placed: its controlled vessel is missing, on an unknown body
  // or has no part that can be built. Records that cannot be placed are skipped with a logged line.
  static bool LoadGame(const Quicksave& loadedData, std::string* error = nullptr);
  // The world's vessels around a new launch: those on the pad are removed, those far from it
  // unloaded. False when nothing of the save could be placed (the scene is then untouched).
  static bool LoadForLaunch(Quicksave loadedData, Double3 launchPadPosition);
  // One vessel from its record; null (logged) when none of its parts can be built or its body is
  // unknown.
  static Vessel* LoadVessel(const VesselSave& vesselToLoad);
  static void ClearScene();

  // Definitions by name (old names included); the asset loader's set unless a test sets its own.
  static PartLookup lookup;
  // Bodies by name; the asset loader's unless a test sets its own.
  static inline std::function<Planet*(const std::string&)> findBody;
  static Planet* FindBody(const std::string& name);

 private:
  static std::vector<Part*> LoadParts(const VesselSave& v);
  static void LoadPartsData(const VesselSave& v, const std::vector<Part*>& loadedParts);
  // Whether the record can become a vessel: a known body, a finite place, a part that can be built.
  static bool CanPlace(const VesselSave& v, std::string* why);
};

const engine::JsonFields<Double3>& JsonFieldsOf(const Double3*);
const engine::JsonFields<VesselThrottle>& JsonFieldsOf(const VesselThrottle*);
const engine::JsonFields<GameSaver::VesselSave>& JsonFieldsOf(const GameSaver::VesselSave*);
const engine::JsonFields<GameSaver::Quicksave>& JsonFieldsOf(const GameSaver::Quicksave*);

}  // namespace apsis
