#pragma once
// Checks of planet definitions: the few faults that make a body unusable (the loader skips such
// files) and the full list that `apsis validate` reports to modders.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "planets/height_map.hpp"
#include "planets/planet_data.hpp"

namespace apsis {

struct PlanetProblem {
  std::string file;     // empty when not tied to a file
  std::string section;  // BASE_DATA, ORBIT_DATA, ... or empty for the whole file
  std::string message;
  // "file: section: message", leaving out what is empty.
  std::string Text() const;
};

// Values without which the orbit or the surface cannot be computed (a body with no size or
// gravity, an orbit of no height): such a definition is not loaded.
std::vector<PlanetProblem> UnusableDefinition(const PlanetData& data);

// Values derived from the definition that are not finite numbers: the gravitational parameter
// (gravity x radius^2) and, with terrain, the terrain heights. Such a body is not loaded.
std::vector<PlanetProblem> NonFiniteValues(const PlanetData& data, const HeightMaps& heightmaps);
// The same for the orbit around the parent: period, mean motion, orbital velocity and sphere of
// influence.
std::vector<PlanetProblem> NonFiniteOrbit(const PlanetData& body, const PlanetData& parent);

// Most segments one terrain chunk may have: its collider outline (the surface and two closing
// points) must stay within what the physics layer takes, and its mesh a sane size.
inline constexpr double kMaxChunckSegments = 4000;
// The detail levels the terrain chunks refine through: at least two, vertex spacings that give a
// chunk of every level between 1 and kMaxChunckSegments segments, load distances falling from
// level to level. A body with such faults keeps its orbit but shows no terrain.
std::vector<PlanetProblem> DetailLevelProblems(const PlanetData& data);

// Statements of the height and texture scripts that would be skipped.
std::vector<PlanetProblem> TerrainScriptErrors(const PlanetData& data, const HeightMaps& heightmaps);

// Every problem of one planet file's text; `knownBodies` are the keys a parent may name.
std::vector<PlanetProblem> ValidatePlanetText(const std::string& key, std::string_view text,
                                              const HeightMaps& heightmaps,
                                              const std::vector<std::string>& knownBodies);

// A ".txt" file that is plausibly meant as a planet file: it lies in a planet folder or carries a
// section marker.
bool LooksLikePlanetFile(const std::filesystem::path& file);

// Planet files and the height-map files they read.
bool IsPlanetDataFile(const std::filesystem::path& file);
// The "apsis validate" entry: with no files the shipped planets and height maps; else the given
// ones. One line per problem.
std::vector<std::string> CheckPlanetFiles(const std::vector<std::filesystem::path>& files);
// The player's planet folder as the game reads it (with the shipped bodies as possible parents
// when the folder lacks the start body).
std::vector<std::string> CheckPlayerPlanets();

// With no paths: the shipped planet folder and the player's. With paths: the planet files among
// them (folders are searched); siblings of a file are the bodies its parent may be. Reports one
// line per problem; returns the number of problems.
int ValidatePlanets(const std::vector<std::filesystem::path>& paths,
                    const std::function<void(const std::string&)>& report);

}  // namespace apsis
