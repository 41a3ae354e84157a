/*
 * Loads screen layouts by name from the data folder, keeps the parsed templates for later calls
 * and makes scene nodes from them. The file checks parse straight from disk instead of going
 * through that cache, so they collect problems in a list rather than logging them.
 */
#include "core/ui_layout.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/templates.hpp"

namespace apsis {

const engine::Template* LoadUILayout(std::string_view name) {
  // The map owns the templates through unique_ptr, so pointers handed out stay valid as more
  // layouts are added. Failures are not stored, so a missing layout is looked for again on the
  // next call.
  static std::map<std::string, std::unique_ptr<engine::Template>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  // The empty test has to come first, because front() on an empty view is undefined. Names such as
  // "a/b" or ".x" are refused, so a name stands for one file directly in the folder.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.front() == '.') {
    engine::LogError("Layout name \"{}\" is not a file of the UI folder", name);
    return nullptr;
  }
  const auto path = engine::files::DataDir() / "UI" / (std::string(name) + ".json");
  const auto text = engine::files::ReadText(path);
  if (!text) {
    engine::LogError("Missing layout {}", path.string());
    return nullptr;
  }
  std::vector<std::string> problems;
  auto layout = engine::Template::Parse(*text, "UI/" + std::string(name), &problems);
  // Problems alone do not reject a layout: they are logged, and only a null result counts as
  // failure.
  for (const auto& p : problems) engine::LogInfo("{}", p);
  if (!layout) {
    engine::LogError("Layout {} could not be read", path.string());
    return nullptr;
  }
  return cache.emplace(std::string(name), std::move(layout)).first->second.get();
}

engine::Node* InstantiateUILayout(std::string_view name) {
  const engine::Template* layout = LoadUILayout(name);
  return layout ? layout->Instantiate() : nullptr;
}

bool IsUILayoutFile(const std::filesystem::path& file) {
  return file.extension() == ".json" && file.parent_path().filename() == "UI";
}

std::vector<std::string> CheckUILayoutFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> problems;
  auto check = [&](const std::filesystem::path& path, const std::string& label) {
    const auto text = engine::files::ReadText(path);
    if (!text) {
      problems.push_back(label + ": file: cannot be read");
      return;
    }
    // If Parse fails without adding a problem, the count is unchanged and a general one is added,
    // so a rejected file never passes unnoticed.
    const size_t before = problems.size();
    if (!engine::Template::Parse(*text, label, &problems) && problems.size() == before)
      problems.push_back(label + ": file: not a layout");
  };
  if (!files.empty()) {
    for (const auto& f : files) check(f, f.string());
    return problems;
  }
  for (const auto& f : engine::files::ListFiles(engine::files::DataDir() / "UI"))
    if (IsUILayoutFile(f)) check(f, "UI/" + f.filename().string());
  return problems;
}

}  // namespace apsis
