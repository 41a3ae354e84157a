#pragma once
// The single loader of what scenes look up by name: textures, height maps and the celestial
// bodies with their tree. Loaded once per run; player files are read only then.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "parts/part_data.hpp"
#include "planets/height_map.hpp"
#include "planets/planet.hpp"
#include "planets/planet_table.hpp"

namespace apsis {

// Planet files are "<key>.txt" (anything else in the planet folder, an editor's "Luma.txt~"
// included, is not read); they and the height-map files are read up to 1 MiB (the shipped ones
// are a few KiB).
inline constexpr const char* kPlanetFileExtension = ".txt";
inline constexpr size_t kMaxPlanetFileBytes = size_t(1) << 20;
inline bool IsPlanetFileName(const std::filesystem::path& file) { return file.extension() == kPlanetFileExtension; }

class AssetLoader {
 public:
  static AssetLoader* main;
  // Where rockets launch; the loader needs it before any flight scene exists, and a player's
  // planet folder without this body falls back to the shipped system.
  static std::string startBodyName;

  // Part definitions by name and by each former name (oldName) no current name took.
  std::map<std::string, PartData*, std::less<>> parts;
  // Textures by asset name (the path under the shipped folder without extension) and player
  // textures by file name; the pixels are read on first use and kept in the engine's asset cache.
  struct TextureAsset {
    std::filesystem::path file;
    bool builtIn = true;
  };
  std::map<std::string, TextureAsset, std::less<>> textures;
  // Shaders of the terrain and atmosphere materials, looked up in the shipped shader folder.
  static std::string terrainShaderName;
  static std::string atmosphereShaderName;
  static std::string clearAtmosphereShaderName;  // the atmosphere without clouds
  HeightMaps heightmaps;
  PlanetTable planets;
  int maxOrbitalDepth = 0;
  // Planet files whose text was no planet definition, in load order, until the scene that started
  // the loader has told the player (the loader itself knows nothing of the menus).
  std::vector<std::string> brokenPlanetFiles;

  // Creates and loads the loader on the first call; with `reload`, throws the old one away first.
  static AssetLoader& Initialize(bool reload);
  // Writes the shipped definitions into the player's planet folder when that folder is missing.
  static void ExportPlanets();

  // The shipped folders under the data folder, and the player's under the user folder.
  static std::filesystem::path BuiltInPlanetsFolder();
  static std::filesystem::path BuiltInHeightMapsFolder();
  static std::filesystem::path BuiltInTexturesFolder();
  static std::filesystem::path BuiltInPartsFolder();
  static std::filesystem::path PlanetDataLocation();
  static std::filesystem::path TextureDataLocation();

  void LoadAssets();
  void LoadTextures();
  void LoadParts();
  void LoadHeightMaps();
  void LoadPlanets();
  // False, with the error logged and shown, when the text is not a usable definition, the key is
  // taken, or another file already defines the body its name claims. fileName names the file in
  // messages (planetName when empty).
  bool LoadPlanet(const std::string& planetName, std::string_view text, const std::string& fileName = {});
  int GetMaxOrbitalDepth() const;
  // Null for an unknown name, "None" or an image that does not decode.
  std::shared_ptr<engine::Texture> ToTexture(std::string_view name);
  // Null, quietly, when the shader folder has no such shader: bodies then go without materials.
  std::shared_ptr<engine::Shader> TerrainShader();
  std::shared_ptr<engine::Shader> AtmosphereShader();
  std::shared_ptr<engine::Shader> ClearAtmosphereShader();

 private:
  std::vector<std::unique_ptr<PartData>> partDefinitions_;
  // The file that defined each loaded body's name, so a second file claiming it is refused.
  struct BodyFile {
    std::string key, file;
  };
  std::map<std::string, BodyFile, std::less<>> bodyFiles_;
  std::shared_ptr<engine::Shader> ShaderIfShipped(const std::string& name);
  void LoadPlanetsFromFile();
  void LoadPlanetFiles(const std::vector<std::filesystem::path>& files, bool playerFolder);
  void ReportPlanetFile(const std::string& planetName, const std::string& why);
  void RefuseNonFiniteOrbits();
  void BreakParentCycles();
};

// Names in definitions turned into loaded assets; unknown names give null.
struct CasterUtility {
  // Logs "Could not get part by name: " and the name when there is no such part.
  static apsis::PartData* PartData(std::string_view name);
  static apsis::Planet* Planet(std::string_view name);
  static std::shared_ptr<engine::Texture> ToTexture(std::string_view name);
  static const HeightMap* ToHeightmap(std::string_view name);
};

}  // namespace apsis
