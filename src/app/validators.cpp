#include "app/validators.hpp"

#include <system_error>

#include "app/blueprint_validation.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/files.hpp"
#include "engine/templates.hpp"
#include "parts/part_validation.hpp"
#include "planets/planet_validation.hpp"

namespace apsis::app {
namespace fs = std::filesystem;
namespace {

bool InFolder(const fs::path& file, const char* folder) {
  for (auto& part : file.parent_path())
    if (part == folder) return true;
  return false;
}

bool IsTemplate(const fs::path& file) { return file.extension() == ".json" && InFolder(file, "Templates"); }

std::vector<std::string> CheckTemplates(const std::vector<fs::path>& files) {
  std::vector<std::string> problems;
  auto check = [&](const fs::path& path, const std::string& label) {
    auto text = engine::files::ReadText(path);
    if (!text) {
      problems.push_back(label + ": file: cannot be read");
      return;
    }
    engine::Template::Parse(*text, label, &problems);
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
  static const std::vector<Validator> validators = {
      {"templates", &IsTemplate, &CheckTemplates},
      {"planets", &IsPlanetDataFile, &CheckPlanetFiles},
      {"blueprints", &IsBlueprintFile, &CheckBlueprintFiles},
      {"parts", &IsPartDefinitionFile, &CheckPartFiles},
      {"layouts", &engine::IsUILayoutFile, &engine::CheckUILayoutFiles},
  };
  return validators;
}

std::vector<std::string> ValidatePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> problems;
  const auto& validators = Validators();
  if (paths.empty()) {
    for (auto& v : validators) {
      auto found = v.check({});
      problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
  }
  std::vector<fs::path> files;
  for (auto& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      problems.push_back(p + ": file: not found");
    }
  }
  std::vector<std::vector<fs::path>> claimed(validators.size());
  for (auto& f : files) {
    bool any = false;
    for (size_t i = 0; i < validators.size(); ++i)
      if (validators[i].handles(f)) {
        claimed[i].push_back(f);
        any = true;
      }
    if (!any) problems.push_back(f.string() + ": file: no validator checks this kind of file");
  }
  for (size_t i = 0; i < validators.size(); ++i)
    if (!claimed[i].empty()) {
      auto found = validators[i].check(claimed[i]);
      problems.insert(problems.end(), found.begin(), found.end());
    }
  return problems;
}

}  // namespace apsis::app
