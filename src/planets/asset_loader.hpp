#pragma once
// The single loader of what scenes look up by name: textures, height maps and the celestial
// bodies with their tree. Loaded once per run; player files are read only then.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "planets/height_map.hpp"
#include "planets/planet.hpp"
#include "planets/planet_table.hpp"

namespace apsis {

class AssetLoader {
 public:
  static AssetLoader* main;
  // Where rockets launch; the loader needs it before any flight scene exists, and a player's
  // planet folder without this body falls back to the shipped system.
  static std::string startBodyName;

  // Until textures are uploaded on first use they are known by file.
  std::map<std::string, std::filesystem::path, std::less<>> textures;
  HeightMaps heightmaps;
  PlanetTable planets;
  int maxOrbitalDepth = 0;

  // Creates and loads the loader on the first call; with `reload`, throws the old one away first.
  static AssetLoader& Initialize(bool reload);
  // Writes the shipped definitions into the player's planet folder when that folder is missing.
  static void ExportPlanets();

  // The shipped folders under the data folder, and the player's under the user folder.
  static std::filesystem::path BuiltInPlanetsFolder();
  static std::filesystem::path BuiltInHeightMapsFolder();
  static std::filesystem::path BuiltInTexturesFolder();
  static std::filesystem::path PlanetDataLocation();
  static std::filesystem::path TextureDataLocation();

  void LoadAssets();
  void LoadTextures();
  void LoadHeightMaps();
  void LoadPlanets();
  // False, with the error logged, when the text is not a usable definition or the key is taken.
  bool LoadPlanet(const std::string& planetName, std::string_view text);
  int GetMaxOrbitalDepth() const;

 private:
  void LoadPlanetsFromFile();
  void BreakParentCycles();
};

// Names in definitions turned into loaded assets; unknown names give null.
struct CasterUtility {
  static apsis::Planet* Planet(std::string_view name);
  static const std::filesystem::path* ToTexture(std::string_view name);
  static const HeightMap* ToHeightmap(std::string_view name);
};

}  // namespace apsis
