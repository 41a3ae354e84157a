/*
 * Fills the tables that scenes query by name, from shipped folders and, for textures and planets,
 * from the player's folders too. Initialize creates the one loader, publishes it through main and
 * runs LoadAssets; CasterUtility then answers lookups through main. Planets pass through several
 * stages: each file is parsed and checked alone, then orbits are checked against their parents,
 * the tree is linked and freed of loops, and depths are computed last. A bad file is logged and
 * skipped, so it does not stop the rest.
 */
#include "planets/asset_loader.hpp"

#include <algorithm>
#include <set>

#include "engine/assets.hpp"
#include "engine/files.hpp"
#include "engine/json_fields.hpp"
#include "engine/log.hpp"
#include "planets/planet_validation.hpp"
#include "save/object_file.hpp"
#include "save/saving_paths.hpp"

namespace apsis {
namespace fs = std::filesystem;

AssetLoader* AssetLoader::main = nullptr;
std::string AssetLoader::startBodyName = "Verda";
std::string AssetLoader::terrainShaderName = "terrain";
std::string AssetLoader::atmosphereShaderName = "atmosphere";
std::string AssetLoader::clearAtmosphereShaderName = "atmosphere_clear";

namespace {

// Owns the loader, while AssetLoader::main is just a plain pointer to the same object. The two
// must change together, as Initialize does.
std::unique_ptr<AssetLoader>& Instance() {
  static std::unique_ptr<AssetLoader> loader;
  return loader;
}

// Player folders are read oldest file first, so later additions win name clashes.
std::vector<fs::path> FilesByDate(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const ObjectFile& file : ObjectPath(false, dir.string()).FilesAtLocation()) out.emplace_back(file.path);
  return out;
}

}  // namespace

// A reload destroys the old loader before the new one exists, so pointers taken from it earlier,
// such as PartData, Planet or HeightMap, dangle afterwards and must be looked up again.
AssetLoader& AssetLoader::Initialize(bool reload) {
  auto& loader = Instance();
  if (loader && !reload) return *loader;
  loader.reset();
  main = nullptr;
  loader = std::make_unique<AssetLoader>();
  // Set before LoadAssets, because CasterUtility finds nothing while main is null, and that would
  // include lookups made during loading.
  main = loader.get();
  loader->LoadAssets();
  return *loader;
}

fs::path AssetLoader::BuiltInPlanetsFolder() { return engine::files::DataDir() / "Planets"; }
fs::path AssetLoader::BuiltInHeightMapsFolder() { return engine::files::DataDir() / "Height Maps"; }
fs::path AssetLoader::BuiltInPartsFolder() { return engine::files::DataDir() / "Parts"; }
fs::path AssetLoader::BuiltInTexturesFolder() { return engine::files::DataDir() / "Textures"; }
fs::path AssetLoader::PlanetDataLocation() { return Saving::PlanetDataLocation().path; }
fs::path AssetLoader::TextureDataLocation() { return Saving::TextureDataLocation().path; }

void AssetLoader::ExportPlanets() {
  fs::path folder = PlanetDataLocation();
  std::error_code ec;
  // An existing folder is left alone even when it is empty, so a player's edits and deletions
  // survive.
  if (fs::exists(folder, ec)) return;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::LogError("Could not create the planet folder {}: {}", folder.string(), ec.message());
    return;
  }
  for (const fs::path& file : engine::files::ListFiles(BuiltInPlanetsFolder())) {
    auto text = engine::files::ReadText(file);
    // The extension is forced to .txt because LoadPlanetFiles reads no other.
    if (!text || !engine::files::WriteTextAtomic(folder / (file.stem().string() + ".txt"), *text))
      engine::LogError("Could not export the planet file {}", file.filename().string());
  }
}

// Height maps must come before planets: LoadPlanet checks definitions against them and hands this
// loader to SetupData.
void AssetLoader::LoadAssets() {
  LoadTextures();
  LoadParts();
  LoadHeightMaps();
  LoadPlanets();
}

void AssetLoader::LoadTextures() {
  textures.clear();
  std::error_code ec;
  fs::path shipped = BuiltInTexturesFolder();
  // With the error code overloads, a missing or unreadable folder ends the loop instead of
  // throwing.
  for (auto it = fs::recursive_directory_iterator(shipped, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (!it->is_regular_file(ec) || !engine::Texture::IsImageFile(it->path())) continue;
    // The key is the relative path without extension, with forward slashes on every platform:
    // ui/icon.png under the shipped folder becomes "ui/icon".
    fs::path name = it->path().lexically_relative(shipped);
    name.replace_extension();
    textures[name.generic_string()] = {it->path(), true};
  }

  fs::path player = TextureDataLocation();
  fs::create_directories(player, ec);
  for (const fs::path& file : FilesByDate(player)) {
    if (!engine::Texture::IsImageFile(file)) {
      engine::LogInfo("Skipped the texture file {}: not an image", file.filename().string());
      continue;
    }
    // A bare file name holds no folder, so a player file can replace a shipped texture at the top
    // level but not one with a key like "ui/icon".
    std::string key = file.stem().string();
    if (auto taken = textures.find(key); taken != textures.end()) {
      if (taken->second.builtIn)
        engine::LogInfo("The player texture {} replaces the built-in one", key);
      else
        engine::LogError("Two texture files are named {}: {} is used, {} is not", key, file.filename().string(),
                         taken->second.file.filename().string());
    }
    // Assigned after the messages above, which still need the old entry. The file read last wins.
    textures[key] = {file, false};
    engine::Assets().Forget<engine::Texture>(file.string());  // reloading reads the file again
  }
}

void AssetLoader::LoadParts() {
  parts.clear();
  partDefinitions_.clear();
  for (const fs::path& file : engine::files::ListFiles(BuiltInPartsFolder())) {
    if (file.extension() != ".json") continue;
    std::string error;
    auto part = LoadPartData(file, &error);
    if (!part) {
      engine::LogError("Skipped the part file {}: {}", file.filename().string(), error);
      continue;
    }
    std::string key = file.stem().string();
    // Each definition sits in its own allocation, so the raw pointers in parts stay valid while
    // this vector grows.
    partDefinitions_.push_back(std::make_unique<PartData>(std::move(*part)));
    parts[key] = partDefinitions_.back().get();
  }
  // Former names point at the current definition unless a current name or an earlier claim
  // took them.
  std::map<std::string, PartData*, std::less<>> aliases;
  // Runs after every file is read, so a former name cannot take the place of a current name that
  // comes later. Aliases are gathered apart from parts, which keeps the contains test about
  // current names and lets a second claim be noticed.
  for (const auto& part : partDefinitions_)
    for (const std::string& old : part->oldName)
      if (!parts.contains(old)) {
        // emplace leaves an existing entry as it is, so the first claim stays. The pointer
        // comparison keeps a part that lists the same former name twice from being logged.
        if (auto [it, added] = aliases.emplace(old, part.get()); !added && it->second != part.get())
          engine::LogInfo("The former part name {} is claimed twice; the first claim is kept", old);
      }
  parts.merge(aliases);
}

void AssetLoader::LoadHeightMaps() {
  heightmaps.clear();
  for (const fs::path& file : engine::files::ListFiles(BuiltInHeightMapsFolder())) {
    if (file.extension() != ".txt") continue;
    std::string error;
    auto text = engine::files::ReadText(file, &error, kMaxPlanetFileBytes);
    // A failed read and a failed parse both end with no map and share the report below.
    auto map = text ? HeightMap::FromJson(*text, &error) : std::nullopt;
    if (!map) {
      engine::LogError("Skipped the height map {}: {}", file.filename().string(), error);
      continue;
    }
    heightmaps[file.stem().string()] = std::move(*map);
  }
}

// The order matters. Bodies with unusable orbits go before SetupInteractions, so that nothing is
// linked to a body about to be removed. Loops are cut before depths are taken, since a walk up a
// looping chain would not end, and the maximum is read from the stored depths.
void AssetLoader::LoadPlanets() {
  planets.clear();
  bodyFiles_.clear();
  LoadPlanetsFromFile();
  RefuseNonFiniteOrbits();
  for (Planet* planet : planets) planet->SetupInteractions(*this);
  BreakParentCycles();
  for (Planet* planet : planets) {
    planet->orbitalDepth = planet->GetDepth();
    planet->satelliteIndex = planet->GetSatelliteIndex();
  }
  maxOrbitalDepth = GetMaxOrbitalDepth();
}

void AssetLoader::ReportPlanetFile(const std::string& planetName, const std::string& why) {
  engine::LogError("加载 Planet 文件时出错: {} ({})", planetName, why);
  brokenPlanetFiles.push_back(planetName);
}

// The file name without extension becomes the planet's key. An unreadable file is reported under
// that key and the loop goes on.
void AssetLoader::LoadPlanetFiles(const std::vector<fs::path>& files, bool playerFolder) {
  for (const fs::path& file : files) {
    if (!IsPlanetFileName(file)) {
      // An editor's backup (Luma.txt~) or a stray file: reading it would shadow the real one.
      if (playerFolder)
        engine::LogInfo("Skipped {} in the planet folder: planet files end in {}", file.filename().string(),
                        kPlanetFileExtension);
      continue;
    }
    std::string key = file.stem().string();
    std::string why;
    if (auto text = engine::files::ReadText(file, &why, kMaxPlanetFileBytes))
      LoadPlanet(key, *text, file.filename().string());
    else
      ReportPlanetFile(key, file.filename().string() + ": " + why);
  }
}

void AssetLoader::LoadPlanetsFromFile() {
  fs::path folder = PlanetDataLocation();
  std::error_code ec;
  if (fs::is_directory(folder, ec)) LoadPlanetFiles(FilesByDate(folder), true);
  // The player's folder suffices once it provides the start body. Otherwise the shipped files are
  // added to what was loaded, and a key the player's files already hold stays with them, because
  // LoadPlanet refuses a taken key.
  if (!planets.empty() && planets.Contains(startBodyName)) return;
  if (fs::is_directory(folder, ec))
    engine::LogInfo("The planet folder lacks the start body {}; loading the built-in system as well", startBodyName);
  LoadPlanetFiles(engine::files::ListFiles(BuiltInPlanetsFolder()), false);
}

// Each refusal comes before planets or bodyFiles_ is touched, so a rejected text leaves both as
// they were and merely adds to the log and brokenPlanetFiles. New checks belong above the claim
// handling for the same reason.
bool AssetLoader::LoadPlanet(const std::string& planetName, std::string_view text, const std::string& fileName) {
  auto fail = [&](const std::string& why) {
    ReportPlanetFile(planetName, why);
    return false;
  };
  PlanetData data;
  engine::JsonRead report;
  try {
    data = PlanetData::FromJson(text, report);
  } catch (const PlanetDataError& e) {
    return fail(e.what());
  }
  report.Log("Planet " + planetName);
  if (auto problems = UnusableDefinition(data); !problems.empty()) return fail(problems.front().Text());
  if (auto problems = NonFiniteValues(data, heightmaps); !problems.empty()) return fail(problems.front().Text());
  if (planets.Contains(planetName)) return fail("a body of this name is already loaded");
  const std::string source = fileName.empty() ? planetName : fileName;
  // A copy of a body's file (Luma.txt saved again as "Luma copy.txt") claims the same body. The
  // file named after the body keeps it, since satellites find their parent by file name;
  // otherwise the first file read (the older) does.
  const std::string& body = data.BASE_DATA.name;
  // body refers into data, so it must not be read once data is moved into SetupData.
  if (auto claim = bodyFiles_.find(body); claim != bodyFiles_.end()) {
    // If "Luma copy.txt" came first and claimed Luma, a later Luma.txt passes this test and
    // displaces it. In the reverse order the copy is refused here, as is a second copy when
    // neither file is named Luma.
    if (body != planetName || claim->second.key == body)
      return fail("it defines the body \"" + body + "\", which " + claim->second.file + " already defines");
    ReportPlanetFile(claim->second.key, "it defines the body \"" + body + "\", which " + source + " defines");
    planets.Remove(claim->second.key);
    // Erased last, because the two calls above still read the key stored in the claim. It also
    // frees the name for the emplace below.
    bodyFiles_.erase(claim);
  }
  if (body != planetName)
    engine::LogInfo("Planet file {} names its body \"{}\"; satellites find their parent by the file name", source, body);
  bodyFiles_.emplace(body, BodyFile{planetName, source});

  auto planet = std::make_unique<Planet>();
  planet->SetupData(std::move(data), *this);
  // These problems are logged without refusing the planet. They are read from planet->data because
  // data has been moved from.
  for (const auto& e : TerrainScriptErrors(planet->data, heightmaps))
    engine::LogInfo("Planet {}: {}", planetName, e.Text());
  planets.Add(planetName, std::move(planet));
  return true;
}

// An orbit whose period, speed or sphere of influence is no finite number would put the body and
// everything around it at NaN: such a body is dropped, and its satellites keep no parent.
void AssetLoader::RefuseNonFiniteOrbits() {
  // Removal waits until the loop is over: it would shift the indices in use, and a body removed
  // early could no longer serve as the parent its satellites are checked against.
  std::vector<std::string> refused;
  for (size_t i = 0; i < planets.size(); ++i) {
    const Planet* body = planets.Find(planets.KeyAt(i));
    const Planet* parent = body->HasOrbitData() ? planets.Find(body->data.ORBIT_DATA.parent) : nullptr;
    // Covers bodies without orbit data as well as those whose parent name is not loaded.
    if (!parent) continue;
    if (auto problems = NonFiniteOrbit(body->data, parent->data); !problems.empty()) {
      ReportPlanetFile(planets.KeyAt(i), problems.front().Text());
      refused.push_back(planets.KeyAt(i));
    }
  }
  for (const std::string& key : refused) planets.Remove(key);
}

// A parent chain that loops (A orbits B, B orbits A) would make every walk up the tree endless:
// the first body of each loop loses its parent and becomes a root.
void AssetLoader::BreakParentCycles() {
  for (Planet* planet : planets) {
    std::set<const Planet*> seen{planet};
    for (Planet* up = planet->parentBody; up; up = up->parentBody) {
      // The first body met twice lies on the loop, though the starting planet need not. If C
      // orbits A while A and B orbit each other, the walk from C goes A, B, A, so A is cut and C
      // and B keep orbiting it.
      if (!seen.insert(up).second) {
        Planet* cut = up;
        Planet* parent = cut->parentBody;
        engine::LogError("加载 Planet 文件时出错: {} (its orbit leads back to itself; it is made a root)", cut->Name());
        // The link is removed from both ends, or the former parent would still list the new root
        // as a satellite.
        std::erase(parent->satellites, cut);
        cut->parentBody = nullptr;
        // A root has no parent to leave or to move around, hence the unlimited sphere of influence
        // and zero motion.
        cut->SOI = std::numeric_limits<double>::infinity();
        cut->meanMotion = 0;
        cut->orbitalVelocity = 0;
        // A body has one parent at most, so a chain holds no second loop.
        break;
      }
    }
  }
}

std::shared_ptr<engine::Texture> AssetLoader::ToTexture(std::string_view name) {
  auto it = textures.find(name);
  if (it == textures.end()) return nullptr;
  const TextureAsset& asset = it->second;
  // Shipped textures load by asset name, player textures by path.
  if (asset.builtIn) return engine::Texture::Load(it->first);
  // Keyed by the file's full path, which no asset name can be.
  return engine::Assets().Get<engine::Texture>(asset.file.string(), [&] { return engine::Texture::LoadFile(asset.file); });
}

std::shared_ptr<engine::Shader> AssetLoader::ShaderIfShipped(const std::string& name) {
  std::error_code ec;
  // Testing for the .frag file first lets a missing shader yield null without Find being asked for
  // it.
  if (!fs::exists(engine::files::DataDir() / "Shaders" / (name + ".frag"), ec)) return nullptr;
  return engine::Shader::Find(name);
}

std::shared_ptr<engine::Shader> AssetLoader::TerrainShader() { return ShaderIfShipped(terrainShaderName); }
std::shared_ptr<engine::Shader> AssetLoader::AtmosphereShader() { return ShaderIfShipped(atmosphereShaderName); }
std::shared_ptr<engine::Shader> AssetLoader::ClearAtmosphereShader() {
  return ShaderIfShipped(clearAtmosphereShaderName);
}

// Reads the stored orbitalDepth values, so they must be up to date. Without planets the result is
// 0.
int AssetLoader::GetMaxOrbitalDepth() const {
  int depth = 0;
  for (const Planet* planet : planets) depth = std::max(depth, planet->orbitalDepth);
  return depth;
}

// Former part names resolve too, as LoadParts merged them into parts. A lookup before Initialize
// is logged like an unknown name.
PartData* CasterUtility::PartData(std::string_view name) {
  if (AssetLoader::main)
    if (auto it = AssetLoader::main->parts.find(name); it != AssetLoader::main->parts.end()) return it->second;
  engine::LogError("Could not get part by name: {}", name);
  return nullptr;
}

Planet* CasterUtility::Planet(std::string_view name) {
  return AssetLoader::main ? AssetLoader::main->planets.Find(name) : nullptr;
}

std::shared_ptr<engine::Texture> CasterUtility::ToTexture(std::string_view name) {
  return AssetLoader::main ? AssetLoader::main->ToTexture(name) : nullptr;
}

// The pointer leads into the loader's own table, so it lasts until the height maps are loaded
// again or the loader is replaced.
const HeightMap* CasterUtility::ToHeightmap(std::string_view name) {
  if (!AssetLoader::main) return nullptr;
  auto it = AssetLoader::main->heightmaps.find(name);
  return it == AssetLoader::main->heightmaps.end() ? nullptr : &it->second;
}

}  // namespace apsis
