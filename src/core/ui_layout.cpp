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
  static std::map<std::string, std::unique_ptr<engine::Template>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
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

}  // namespace apsis
