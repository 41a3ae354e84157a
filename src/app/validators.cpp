/*
 * Sorts data files by kind and hands each kind to its checker, collecting the problems as text
 * lines. A fixed table pairs a test for "is this file mine" with a check function and, for some
 * kinds, a check of the player's own folder. Without paths each checker runs on its whole kind;
 * with paths the files are gathered first, sorted, claimed through the tests and then checked kind
 * by kind.
 */
#include "app/validators.hpp"

#include <algorithm>
#include <system_error>

#include "app/blueprint_validation.hpp"
#include "app/program_validation.hpp"
#include "app/save_validation.hpp"
#include "core/translation_validation.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/files.hpp"
#include "engine/templates.hpp"
#include "flight/flight_validation.hpp"
#include "parts/part_validation.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet_validation.hpp"

namespace apsis::app {
namespace fs = std::filesystem;
namespace {

// Compares whole path components above the file: "Templates/a/b.json" matches "Templates", while
// "MyTemplates/b.json" and a file itself named "Templates" do not.
bool InFolder(const fs::path& file, const char* folder) {
  for (auto& part : file.parent_path())
    if (part == folder) return true;
  return false;
}

bool IsTemplate(const fs::path& file) { return file.extension() == ".json" && InFolder(file, "Templates"); }

// An empty list means every template in the data folder, not "nothing to check".
std::vector<std::string> CheckTemplates(const std::vector<fs::path>& files) {
  std::vector<std::string> problems;
  auto check = [&](const fs::path& path, const std::string& label) {
    auto text = engine::files::ReadText(path);
    if (!text) {
      problems.push_back(label + ": file: cannot be read");
      return;
    }
    // Parse adds its own problems to the same list. The flight rules need a parsed template, so
    // they are skipped when it yields none.
    if (auto tpl = engine::Template::Parse(*text, label, &problems)) {
      auto flight = ValidateFlightTemplate(*tpl, label);
      problems.insert(problems.end(), flight.begin(), flight.end());
    }
  };
  if (!files.empty()) {
    for (auto& f : files) check(f, f.string());
  } else {
    auto root = engine::files::DataDir() / "Templates";
    for (auto& name : engine::Template::List()) check(root / (name + ".json"), "Templates/" + name + ".json");
  }
  return problems;
}

}  // namespace

// One row per kind of data file.
const std::vector<Validator>& Validators() {
  // The row order is also the order in which problems are listed. A row that sets checkPlayer must
  // set the label and folder too, since ValidatePaths uses them without a test.
  static const std::vector<Validator> validators = {
      {"templates", &IsTemplate, &CheckTemplates},
      {"planets", &IsPlanetDataFile, &CheckPlanetFiles, "your planets", &AssetLoader::PlanetDataLocation,
       &CheckPlayerPlanets},
      {"blueprints", &IsBlueprintFile, &CheckBlueprintFiles, "your blueprints", &PlayerBlueprintsFolder,
       &CheckPlayerBlueprints},
      {"saves", &IsSaveFile, &CheckSaveFiles, "your world", &PlayerWorldFolder, &CheckPlayerSaves},
      {"parts", &IsPartDefinitionFile, &CheckPartFiles},
      {"layouts", &engine::IsUILayoutFile, &engine::CheckUILayoutFiles},
      {"translations", &IsTranslationTable, &CheckTranslationFiles},
      {"programs", &IsProgramFile, &CheckProgramFiles, "your programs", &PlayerProgramsFolder, &CheckPlayerPrograms},
  };
  return validators;
}

std::vector<ValidationArea> ValidatePaths(const std::vector<std::string>& paths) {
  const auto& validators = Validators();
  if (paths.empty()) {
    std::vector<ValidationArea> areas{{"the shipped data", engine::files::DataDir(), {}}};
    for (auto& v : validators) {
      auto found = v.check({});
      areas.front().problems.insert(areas.front().problems.end(), found.begin(), found.end());
    }
    for (auto& v : validators)
      if (v.checkPlayer) areas.push_back({v.playerLabel, v.playerFolder(), v.checkPlayer()});
    return areas;
  }
  ValidationArea given;
  std::vector<fs::path> files;
  // Only regular files are read: a FIFO would block the check, a device would never end.
  auto take = [&](const fs::path& file, const fs::file_status& status) {
    if (fs::is_regular_file(status))
      files.push_back(file);
    else
      given.problems.push_back(file.string() + ": file: not a regular file");
  };
  for (auto& p : paths) {
    std::error_code ec;
    const fs::file_status status = fs::status(p, ec);
    if (fs::is_directory(status)) {
      for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        // Hidden files are no data: the game's own temporary files start with a dot.
        if (it->path().filename().string().starts_with('.')) {
          // Skipping the entry alone would still descend into a hidden folder. A hidden file named
          // directly as a path does not pass through here and is checked.
          if (it->is_directory(ec)) it.disable_recursion_pending();
          continue;
        }
        if (!it->is_directory(ec)) take(it->path(), it->status(ec));
      }
    } else if (fs::exists(status)) {
      take(p, status);
    } else {
      given.problems.push_back(p + ": file: not found");
    }
  }
  std::sort(files.begin(), files.end());  // folders list in no fixed order
  std::vector<std::vector<fs::path>> claimed(validators.size());
  for (auto& f : files) {
    bool any = false;
    // No break after a match: a file that several validators handle is checked by each of them.
    for (size_t i = 0; i < validators.size(); ++i)
      if (validators[i].handles(f)) {
        claimed[i].push_back(f);
        any = true;
      }
    if (!any) given.problems.push_back(f.string() + ": file: no validator checks this kind of file");
  }
  // Kinds that claimed nothing must be skipped, because an empty list would make check run over
  // the shipped data.
  for (size_t i = 0; i < validators.size(); ++i)
    if (!claimed[i].empty()) {
      auto found = validators[i].check(claimed[i]);
      given.problems.insert(given.problems.end(), found.begin(), found.end());
    }
  return {given};
}

}  // namespace apsis::app
