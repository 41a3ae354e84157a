#include "app/save_validation.hpp"

#include "engine/files.hpp"
#include "world/game_saver.hpp"
#include "world/world.hpp"

namespace apsis::app {
namespace fs = std::filesystem;

bool IsSaveFile(const fs::path& file) { return file.extension() == std::string(".") + World::kExtension; }

std::vector<std::string> CheckSaveFiles(const std::vector<fs::path>& files) {
  std::vector<std::string> problems;
  for (const fs::path& file : files) {
    if (!IsSaveFile(file)) continue;
    const std::string label = file.string();
    std::string why;
    std::optional<std::string> text = engine::files::ReadText(file, &why, GameSaver::kMaxFileBytes);
    if (!text) {
      problems.push_back(label + ": file: cannot be read: " + why);
      continue;
    }
    std::vector<std::string> dropped;
    if (!GameSaver::FromText(*text, label, &why, &dropped)) problems.push_back(label + ": " + why);
    for (const std::string& line : dropped) problems.push_back(label + ": " + line);
  }
  return problems;
}

fs::path PlayerWorldFolder() { return fs::path(World::GetWorldByName().persistantPath.path).parent_path(); }

std::vector<fs::path> WorldSaveFiles(const std::string& name) {
  World world(name);
  std::vector<fs::path> files;
  if (world.HasPersistant()) files.emplace_back(world.persistantPath.path);
  for (const std::string& quicksave : world.GetQuicksavesList()) files.emplace_back(world.GetQuicksavePath(quicksave).path);
  return files;
}

std::vector<std::string> CheckPlayerSaves() { return CheckSaveFiles(WorldSaveFiles("main")); }

}  // namespace apsis::app
