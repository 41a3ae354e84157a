/*
 * Finds a world's save files and checks saves by reading and parsing them with GameSaver,
 * gathering what goes wrong as lines of text. The player's check joins the two steps for the world
 * "main". An empty list means nothing to report, which is also the answer for a world without
 * saves.
 */
#include "app/save_validation.hpp"

#include "engine/files.hpp"
#include "world/game_saver.hpp"
#include "world/world.hpp"

namespace apsis::app {
namespace fs = std::filesystem;

// The constant has no dot, but extension() returns one.
bool IsSaveFile(const fs::path& file) { return file.extension() == std::string(".") + World::kExtension; }

std::vector<std::string> CheckSaveFiles(const std::vector<fs::path>& files) {
  std::vector<std::string> problems;
  for (const fs::path& file : files) {
    // Other kinds of file are passed over without a message, so a mixed list may be given.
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
    // Dropped records are listed even when the save loads, so one file can add several lines.
    for (const std::string& line : dropped) problems.push_back(label + ": " + line);
  }
  return problems;
}

fs::path PlayerWorldFolder() { return Saving::WorldLocation("main").path; }

// Read without making the world's folders, as World would.
std::vector<fs::path> WorldSaveFiles(const std::string& name) {
  const ObjectPath folder = Saving::WorldLocation(name);
  std::vector<fs::path> files;
  const ObjectFile persistant = folder.ToFile(World::persistantName, false);
  if (persistant.Exists()) files.emplace_back(persistant.path);
  ObjectPath quicksaves = folder.CopyObject();
  quicksaves.Extend("Quicksaves");
  for (const ObjectFile& file : quicksaves.FilesAtLocation())
    if (file.GetPathExtention() == World::kExtension) files.emplace_back(file.path);
  return files;
}

std::vector<std::string> CheckPlayerSaves() { return CheckSaveFiles(WorldSaveFiles("main")); }

}  // namespace apsis::app
