/*
 * Checks planet files and height maps and reports what is wrong as readable lines. Planet files
 * are gathered into a set that loads together, and each text goes through marker, parse, value and
 * script checks; the set is then checked as a whole for bodies defined twice, orbits without
 * finite values and loops of parents. Problems start without a file name, which CheckSet fills in
 * before it passes their text to the report callback. The functions near the end pick the set:
 * shipped bodies, the player's folder or given paths. The parent names a file may use are
 * collected before its check.
 */
#include "planets/planet_validation.hpp"

#include "engine/json_fields.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <map>
#include <set>

#include "engine/files.hpp"
#include "engine/json_fields.hpp"
#include "planets/asset_loader.hpp"
#include "planets/shape_script.hpp"
#include "save/object_file.hpp"

namespace apsis {
namespace fs = std::filesystem;

namespace {

// Must be the same bytes FromJson splits at, or the names checked here would not be the ones it
// reads.
constexpr std::string_view kMarker = "\xE2\x97\x8F";
const std::set<std::string, std::less<>> kSections{"BASE_DATA",   "ATMOSPHERE_DATA", "FRONT_LAYER",
                                                   "TERRAIN_DATA", "ORBIT_DATA",      "POST_PROCESSING"};

// Ten significant digits at most, which fits the buffer: a long case such as -1.234567891e+308
// takes 17 characters. NaN and infinity come out as words, and the messages about values that are
// not finite rely on that.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Marker names as written: the pieces at odd positions of the text split at every circle.
std::vector<std::string_view> MarkerNames(std::string_view text) {
  // The name flag flips at each circle: "●A●x●B●y" gives A and B. A name with no closing circle is
  // still collected, since the piece is stored before the loop ends.
  std::vector<std::string_view> names;
  size_t start = 0;
  bool name = false;
  for (;;) {
    size_t at = text.find(kMarker, start);
    std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (name) names.push_back(piece);
    if (at == std::string_view::npos) break;
    name = !name;
    start = at + kMarker.size();
  }
  return names;
}

std::string Trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

template <typename Keys, typename Pos>
bool Increasing(const Keys& keys, Pos pos) {
  // Equal neighbours pass, and a list of no keys or one key is in order. Counting from 1 avoids
  // size() - 1 on an empty list.
  for (size_t i = 1; i < keys.size(); ++i)
    if (pos(keys[i]) < pos(keys[i - 1])) return false;
  return true;
}

// Adds a problem for a value out of range and goes on, so one run shows them all. Radius, gravity
// and orbitHeight are left to UnusableDefinition. Many members default to -1 or 0, so these tests
// also catch a member the file omits.
void CheckValues(const PlanetData& d, std::vector<PlanetProblem>& out) {
  auto add = [&](const char* section, std::string message) { out.push_back({"", section, std::move(message)}); };
  const auto& b = d.BASE_DATA;
  if (b.name.empty()) add("BASE_DATA", "name is missing");
  if (b.timewarpHeight < 0) add("BASE_DATA", "timewarpHeight is missing or negative");
  if (b.mapResolution < 3) add("BASE_DATA", "mapResolution must be at least 3");
  if (b.hideNameMultiplier <= 0) add("BASE_DATA", "hideNameMultiplier must be above 0");

  if (d.hasAtmosphere) {
    const auto& a = d.ATMOSPHERE_DATA;
    if (a.PHYSICS.height <= 0) add("ATMOSPHERE_DATA", "PHYSICS.height must be above 0");
    if (a.PHYSICS.density < 0) add("ATMOSPHERE_DATA", "PHYSICS.density is missing or negative");
    if (a.PHYSICS.curve < 0) add("ATMOSPHERE_DATA", "PHYSICS.curve is missing or negative");
    if (a.GRADIENT.gradientHeight <= 0) add("ATMOSPHERE_DATA", "GRADIENT.gradientHeight must be above 0");
    if (a.CLOUDS.height <= 0) add("ATMOSPHERE_DATA", "CLOUDS.height must be above 0");
    if (!Increasing(a.FOG.keys, [](const auto& k) { return k.distance; }))
      add("ATMOSPHERE_DATA", "FOG.keys must be in increasing distance");
  }
  if (d.hasTerrain) {
    const auto& t = d.TERRAIN_DATA;
    const auto& tex = t.TERRAIN_TEXTURE_DATA;
    for (auto& p : DetailLevelProblems(d)) out.push_back(std::move(p));
    auto size = [&](const char* name, const MyVector2& v) {
      if (v.x <= 0 || v.y <= 0) add("TERRAIN_DATA", std::string(name) + " must be above 0 in x and y");
    };
    size("surfaceTextureSizeA", tex.surfaceTextureSizeA);
    size("surfaceTextureSizeB", tex.surfaceTextureSizeB);
    size("terrainTextureSize", tex.terrainTextureSize);
    if (tex.surfaceLayerSize <= 0) add("TERRAIN_DATA", "surfaceLayerSize must be above 0");
    if (tex.shadowHeight <= 0) add("TERRAIN_DATA", "shadowHeight must be above 0");
  }
  if (d.hasOrbitData) {
    const auto& o = d.ORBIT_DATA;
    if (o.parent.empty()) add("ORBIT_DATA", "parent is missing");
    if (o.multiplierSOI <= 0) add("ORBIT_DATA", "multiplierSOI must be above 0");
    if (o.orbitLineResolution < 3) add("ORBIT_DATA", "orbitLineResolution must be at least 3");
  }
  if (d.hasPostProcessing) {
    if (d.POST_PROCESSING.keys.empty()) add("POST_PROCESSING", "keys must hold at least one key");
    if (!Increasing(d.POST_PROCESSING.keys, [](const auto& k) { return k.height; }))
      add("POST_PROCESSING", "keys must be in increasing height");
  }
}

std::vector<fs::path> PlanetFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::path& f : engine::files::ListFiles(folder))
    if (LooksLikePlanetFile(f)) files.push_back(f);
  return files;
}

// The files the game reads from a planet folder, oldest first as it reads them.
std::vector<fs::path> FolderPlanetFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  // The order matters: CheckSet lets the first file that defines a body keep it unless a later one
  // is named after the body.
  for (const ObjectFile& f : ObjectPath(false, folder.string()).FilesAtLocation())
    if (IsPlanetFileName(f.path)) files.emplace_back(f.path);
  return files;
}

// A sibling folder for a file named with or without one ("Moon.txt" lies in ".").
fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::vector<std::string> Stems(const std::vector<fs::path>& files) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.stem().string());
  return out;
}

// One set of files that load together: each file on its own, then loops among their parents.
int CheckSet(const std::vector<fs::path>& files, const std::vector<std::string>& known, const HeightMaps& maps,
             const std::function<void(const std::string&)>& report) {
  int count = 0;
  // Filled from files that parse and have orbit data. The passes after the loop work on these
  // maps, because a parent may be in a file read later.
  std::map<std::string, std::string> parents;
  std::map<std::string, std::string> fileOf;
  std::map<std::string, std::string> claimedBy;  // body name -> the key of the file the game keeps
  std::map<std::string, PlanetData> definitions;
  for (const fs::path& file : files) {
    std::string key = file.stem().string();
    std::string why;
    auto text = engine::files::ReadText(file, &why, kMaxPlanetFileBytes);
    std::vector<PlanetProblem> problems;
    if (!text) {
      problems.push_back({"", "", "cannot be read: " + why});
    } else {
      problems = ValidatePlanetText(key, *text, maps, known);
      // Parsed again to keep the definition for the checks between files. A throw needs no report
      // here, because ValidatePlanetText has already listed it.
      try {
        PlanetData d = PlanetData::FromJson(*text);
        if (d.hasOrbitData) parents[key] = d.ORBIT_DATA.parent;
        fileOf[key] = file.string();
        definitions.emplace(key, d);
        // As the loader decides: the file named after the body keeps it, else the first one.
        const std::string& body = d.BASE_DATA.name;
        if (auto [claim, first] = claimedBy.emplace(body, key); !first) {
          // If Luna.txt and then Moon.txt both define "Moon", the second takes over and Luna is
          // the loser. In the other order Moon keeps its claim.
          const bool takesOver = key == body && claim->second != body;
          const std::string loser = takesOver ? claim->second : key, keeper = takesOver ? key : claim->second;
          PlanetProblem p{takesOver ? fileOf[loser] : "", "BASE_DATA",
                          "the body \"" + body + "\" is also defined by " + fs::path(fileOf[keeper]).filename().string() +
                              ", which the game loads instead"};
          // A loser from an earlier turn has had its problems reported already, so its line goes
          // out at once with its own file name. Otherwise the loser is the current file and the
          // line joins its list.
          if (takesOver) {
            report(p.Text());
            ++count;
            claim->second = key;
          } else {
            problems.push_back(std::move(p));
          }
        }
      } catch (const PlanetDataError&) {
      }
    }
    for (auto& p : problems) {
      p.file = file.string();
      report(p.Text());
      ++count;
    }
  }
  // Orbits are worked out after the loop, when both definitions are at hand. A parent that is
  // known but outside this set is passed over, as it has no definition here.
  for (const auto& [key, parent] : parents)
    if (auto p = definitions.find(parent); p != definitions.end())
      for (auto& problem : NonFiniteOrbit(definitions.at(key), p->second)) {
        problem.file = fileOf[key];
        report(problem.Text());
        ++count;
      }
  for (const auto& [key, parent] : parents) {
    // Walks up from parent to parent. With A under B and B under A the walk from A reaches B, then
    // A, and reports; the same happens from B. A body C under A enters that loop without being
    // part of it, and seen ends its walk without a report.
    std::set<std::string> seen{key};
    for (auto it = parents.find(parent); it != parents.end(); it = parents.find(it->second)) {
      if (it->first == key) {
        report(PlanetProblem{fileOf[key], "ORBIT_DATA", "the chain of parents leads back to this body"}.Text());
        ++count;
        break;
      }
      if (!seen.insert(it->first).second) break;
    }
  }
  return count;
}

}  // namespace

std::string PlanetProblem::Text() const {
  std::string s;
  if (!file.empty()) s += file + ": ";
  if (!section.empty()) s += section + ": ";
  return s + message;
}

std::vector<PlanetProblem> UnusableDefinition(const PlanetData& d) {
  std::vector<PlanetProblem> out;
  const auto& b = d.BASE_DATA;
  // !(x > 0) also catches NaN, which x <= 0 would let through. A missing radius shows as -1, its
  // default.
  if (!(b.radius > 0)) out.push_back({"", "BASE_DATA", "radius must be above 0 (is " + Number(b.radius) + ")"});
  if (!(b.gravity > 0)) out.push_back({"", "BASE_DATA", "gravity must be above 0 (is " + Number(b.gravity) + ")"});
  if (d.hasOrbitData && !(d.ORBIT_DATA.orbitHeight > 0))
    out.push_back({"", "ORBIT_DATA", "orbitHeight must be above 0 (is " + Number(d.ORBIT_DATA.orbitHeight) + ")"});
  return out;
}

std::vector<PlanetProblem> DetailLevelProblems(const PlanetData& d) {
  std::vector<PlanetProblem> out;
  if (!d.hasTerrain) return out;
  const auto& levels = d.TERRAIN_DATA.DETAIL_LEVELS;
  auto add = [&](std::string message) { out.push_back({"", "TERRAIN_DATA", std::move(message)}); };
  if (levels.size() < 2) add("DETAIL_LEVELS needs at least two levels");
  const double circumference = 2 * std::numbers::pi * d.BASE_DATA.radius;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string name = "DETAIL_LEVELS[" + std::to_string(i) + "]";
    const double size = static_cast<double>(levels[i].verticeSize);
    // The chunk of level i spans 1 / (50 * 2^i) of the circumference.
    const double segments = std::trunc(circumference / size) / (50 * std::ldexp(1.0, static_cast<int>(i)));
    // For radius 1000 and size 10 the circumference of 6283.19 gives 628 steps, so level 0 has
    // 12.56 segments per chunk, level 1 has 6.28 and level 4 has 0.785, which is too few. The size
    // is tested first because a size of 0 makes segments infinite and would be blamed on the
    // maximum.
    if (!(size > 0) || !std::isfinite(size))
      add(name + ".verticeSize must be above 0 (is " + Number(size) + ")");
    else if (!(segments >= 1))
      add(name + ".verticeSize " + Number(size) + " leaves a chunk without a segment");
    else if (segments > kMaxChunckSegments)
      add(name + ".verticeSize " + Number(size) + " gives " + Number(std::trunc(segments)) +
          " segments per chunk, more than " + Number(kMaxChunckSegments));
    if (!(levels[i].loadDistance >= 0)) add(name + ".loadDistance must be 0 or above");
    // Levels run from coarsest to finest, so the distances must fall strictly; equal ones are
    // reported too.
    if (i > 0 && !(levels[i].loadDistance < levels[i - 1].loadDistance))
      add(name + ".loadDistance must be below the coarser level's");
  }
  return out;
}

std::vector<PlanetProblem> NonFiniteValues(const PlanetData& d, const HeightMaps& heightmaps) {
  std::vector<PlanetProblem> out;
  if (const double mu = Planet::MassOf(d); !std::isfinite(mu))
    out.push_back({"", "BASE_DATA", "gravity x radius^2 (the gravitational parameter) is not finite (" + Number(mu) + ")"});
  if (d.hasTerrain) {
    // The same samples the highest point is taken from.
    const auto heights = ShapeScript::GetTerrainSamples(0, 0.001, 1000, d.TERRAIN_DATA.terrainFromula, heightmaps);
    // Sample i lies at i / 1000 of a turn, so i = 250 is shown as 0.25. The first bad sample is
    // enough to point at the formula.
    for (size_t i = 0; i < heights.size(); ++i)
      if (!std::isfinite(heights[i])) {
        out.push_back({"", "TERRAIN_DATA", "terrainFromula gives a height that is not finite (" + Number(heights[i]) +
                                               " at " + Number(double(i) * 0.001) + " of the circumference)"});
        break;
      }
  }
  return out;
}

// Needs both definitions, because the orbit depends on the parent's mass too; that is why CheckSet
// calls it and ValidatePlanetText does not. The values are tried in order and the first bad one is
// reported.
std::vector<PlanetProblem> NonFiniteOrbit(const PlanetData& body, const PlanetData& parent) {
  std::vector<PlanetProblem> out;
  if (!body.hasOrbitData) return out;
  const auto orbit = Planet::OrbitAround(body.ORBIT_DATA.orbitHeight, Planet::MassOf(body), Planet::MassOf(parent),
                                         body.ORBIT_DATA.multiplierSOI);
  const std::pair<const char*, double> values[] = {{"period", orbit.period},
                                                   {"mean motion", orbit.meanMotion},
                                                   {"orbital velocity", orbit.orbitalVelocity},
                                                   {"sphere of influence", orbit.SOI}};
  for (const auto& [name, value] : values)
    if (!std::isfinite(value)) {
      out.push_back({"", "ORBIT_DATA", "the orbit around " + body.ORBIT_DATA.parent + " gives a " + name +
                                           " that is not finite (" + Number(value) + ")"});
      break;
    }
  return out;
}

std::vector<PlanetProblem> TerrainScriptErrors(const PlanetData& d, const HeightMaps& heightmaps) {
  std::vector<PlanetProblem> out;
  if (!d.hasTerrain) return out;
  auto check = [&](const char* name, const std::vector<std::string>& script) {
    std::vector<ShapeScript::Error> errors;
    ShapeScript::GetTerrainSamples(0, 0.125, 8, script, heightmaps, &errors);
    for (const auto& e : errors)
      out.push_back({"", "TERRAIN_DATA",
                     std::string(name) + " statement " + std::to_string(e.statement) + " \"" + e.text +
                         "\" is skipped: " + e.message});
  };
  check("terrainFromula", d.TERRAIN_DATA.terrainFromula);
  check("textureFormula", d.TERRAIN_DATA.textureFormula);
  return out;
}

// Marker checks come first because they need no valid JSON, so their findings are kept even when
// parsing fails. The later checks need a parsed definition with a base section.
std::vector<PlanetProblem> ValidatePlanetText(const std::string& key, std::string_view text,
                                              const HeightMaps& heightmaps,
                                              const std::vector<std::string>& knownBodies) {
  std::vector<PlanetProblem> out;
  auto names = MarkerNames(text);
  bool hasBase = false;
  std::set<std::string_view> seen;
  for (std::string_view name : names) {
    if (name == "BASE_DATA") hasBase = true;
    if (kSections.contains(name)) {
      if (!seen.insert(name).second)
        out.push_back({"", std::string(name), "the section appears twice; only the first is read"});
    } else if (std::string trimmed = Trimmed(name); kSections.contains(trimmed)) {
      out.push_back({"", trimmed, "the marker has spaces around the name and is not recognised"});
    } else {
      out.push_back({"", "", "unknown section marker \"" + std::string(name) + "\""});
    }
  }
  if (!hasBase) out.push_back({"", "BASE_DATA", "the section is missing"});

  PlanetData d;
  engine::JsonRead report;
  try {
    d = PlanetData::FromJson(text, report);
  } catch (const PlanetDataError& e) {
    out.push_back({"", "", e.what()});
    return out;
  }
  for (const auto& p : report.problems()) {
    // A place such as "ATMOSPHERE_DATA.CLOUDS.alpha" becomes the section ATMOSPHERE_DATA and a
    // message that begins with "CLOUDS.alpha". Without a dot the whole place is the section.
    const size_t dot = p.place.find('.');
    out.push_back({"", p.place.substr(0, dot), (dot == std::string::npos ? "" : p.place.substr(dot + 1) + " ") + p.what});
  }
  // FromJson may have taken the leading text for base data here. The section itself has been
  // reported missing, so its values are not checked.
  if (!hasBase) return out;
  for (auto& p : UnusableDefinition(d)) out.push_back(std::move(p));
  for (auto& p : NonFiniteValues(d, heightmaps)) out.push_back(std::move(p));
  CheckValues(d, out);
  if (!d.BASE_DATA.name.empty() && d.BASE_DATA.name != key)
    out.push_back({"", "BASE_DATA", "name \"" + d.BASE_DATA.name + "\" differs from the file name \"" + key + "\""});
  if (d.hasOrbitData && !d.ORBIT_DATA.parent.empty()) {
    // Parents are compared with file keys, not with the names inside the files.
    if (d.ORBIT_DATA.parent == key)
      out.push_back({"", "ORBIT_DATA", "the body names itself as its parent"});
    else if (std::find(knownBodies.begin(), knownBodies.end(), d.ORBIT_DATA.parent) == knownBodies.end())
      out.push_back({"", "ORBIT_DATA", "unknown parent \"" + d.ORBIT_DATA.parent + "\""});
  }
  for (auto& p : TerrainScriptErrors(d, heightmaps)) out.push_back(std::move(p));
  return out;
}

bool LooksLikePlanetFile(const fs::path& file) {
  if (!IsPlanetFileName(file)) return false;
  std::error_code ec;
  // absolute turns a bare "Moon.txt" into a full path, so that the folder's name can be found. In
  // the two planet folders a file counts even without a circle, which lets a broken one be
  // reported; elsewhere its content has to show a marker.
  std::string folder = fs::absolute(file, ec).parent_path().filename().string();
  if (folder == "Planets" || folder == "Planet Data") return true;
  auto text = engine::files::ReadText(file, nullptr, kMaxPlanetFileBytes);
  return text && text->find(kMarker) != std::string::npos;
}

namespace {

HeightMaps ShippedHeightMaps() {
  AssetLoader scratch;
  scratch.LoadHeightMaps();
  return std::move(scratch.heightmaps);
}

std::vector<fs::path> ShippedPlanetFiles() { return FolderPlanetFiles(AssetLoader::BuiltInPlanetsFolder()); }

bool HasStartBody(const std::vector<std::string>& keys) {
  return std::find(keys.begin(), keys.end(), AssetLoader::startBodyName) != keys.end();
}

int CheckShippedPlanets(const HeightMaps& maps, const std::function<void(const std::string&)>& report) {
  auto builtIn = ShippedPlanetFiles();
  auto builtInKeys = Stems(builtIn);
  int count = 0;
  if (builtIn.empty()) {
    report(AssetLoader::BuiltInPlanetsFolder().string() + ": no planet files");
    ++count;
  } else if (!HasStartBody(builtInKeys)) {
    report(AssetLoader::BuiltInPlanetsFolder().string() + ": the start body " + AssetLoader::startBodyName +
           " is missing");
    ++count;
  }
  return count + CheckSet(builtIn, builtInKeys, maps, report);
}

int CheckPlayerPlanetFolder(const HeightMaps& maps, const std::function<void(const std::string&)>& report) {
  auto player = FolderPlanetFiles(AssetLoader::PlanetDataLocation());
  auto known = Stems(player);
  // Without the start body the game loads the shipped system beside the player's bodies.
  if (!HasStartBody(known)) {
    auto builtInKeys = Stems(ShippedPlanetFiles());
    // The shipped keys are added as possible parents; their files are not checked in this set.
    known.insert(known.end(), builtInKeys.begin(), builtInKeys.end());
  }
  return CheckSet(player, known, maps, report);
}

}  // namespace

// Returns the number of problems reported. With no paths the shipped bodies and the player's
// folder are checked as two separate sets, so a body in one does not clash with the same body in
// the other.
int ValidatePlanets(const std::vector<fs::path>& paths, const std::function<void(const std::string&)>& report) {
  const HeightMaps maps = ShippedHeightMaps();
  if (paths.empty()) return CheckShippedPlanets(maps, report) + CheckPlayerPlanetFolder(maps, report);

  std::vector<fs::path> files;
  std::vector<std::string> known = Stems(ShippedPlanetFiles());
  for (const fs::path& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      for (auto& f : PlanetFilesIn(path)) files.push_back(f);
    } else if (LooksLikePlanetFile(path)) {
      files.push_back(path);
    }
  }
  for (const auto& f : files) {
    // A single Moon.txt may orbit a body in the file beside it, so the neighbours' keys count as
    // known although those files are not checked. Repeats in the list do no harm, since it is
    // merely searched.
    known.push_back(f.stem().string());
    for (const auto& sibling : engine::files::ListFiles(FolderOf(f)))
      if (IsPlanetFileName(sibling)) known.push_back(sibling.stem().string());
  }
  return CheckSet(files, known, maps, report);
}

std::vector<std::string> CheckPlayerPlanets() {
  std::vector<std::string> lines;
  CheckPlayerPlanetFolder(ShippedHeightMaps(), [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

}  // namespace apsis

namespace apsis {

namespace {
bool InHeightMapFolder(const fs::path& file) {
  std::error_code ec;
  return file.extension() == ".txt" && fs::absolute(file, ec).parent_path().filename() == "Height Maps";
}
}  // namespace

bool IsPlanetDataFile(const fs::path& file) { return InHeightMapFolder(file) || LooksLikePlanetFile(file); }

std::vector<std::string> CheckPlanetFiles(const std::vector<fs::path>& files) {
  std::vector<std::string> lines;
  auto report = [&](const std::string& line) { lines.push_back(line); };
  std::vector<fs::path> planets, maps;
  // The conditional yields a reference to one of the two vectors, so a file lands in exactly one
  // list. Files outside a height map folder count as planets here and are sifted in
  // ValidatePlanets.
  for (const fs::path& f : files) (InHeightMapFolder(f) ? maps : planets).push_back(f);
  if (files.empty()) {
    for (const fs::path& f : engine::files::ListFiles(AssetLoader::BuiltInHeightMapsFolder()))
      if (InHeightMapFolder(f)) maps.push_back(f);
    CheckShippedPlanets(ShippedHeightMaps(), report);
  } else if (!planets.empty()) {
    // Reached with at least one file, because ValidatePlanets takes an empty list as a request to
    // check the shipped and the player's bodies.
    ValidatePlanets(planets, report);
  }
  for (const fs::path& f : maps) {
    std::string error;
    auto text = engine::files::ReadText(f, &error, kMaxPlanetFileBytes);
    if (!text)
      report(f.string() + ": file: cannot be read: " + error);
    else if (!HeightMap::FromJson(*text, &error))
      report(f.string() + ": points: " + error);
  }
  return lines;
}

}  // namespace apsis
