#pragma once
// Data validators behind "apsis validate". Each reports problems as lines "file: section: what is
// wrong"; an empty list means the data is sound.
#include <filesystem>
#include <string>
#include <vector>

namespace apsis::app {

struct Validator {
  const char* name;
  // Whether the validator checks this file (by folder or extension).
  bool (*handles)(const std::filesystem::path& file);
  // Checks the given files; with none, everything of its kind in the data folder.
  std::vector<std::string> (*check)(const std::vector<std::filesystem::path>& files);
  // The player's own files of this kind, checked as the game reads them; absent for kinds the
  // player has none of.
  const char* playerLabel = nullptr;  // "your planets"
  std::filesystem::path (*playerFolder)() = nullptr;
  std::vector<std::string> (*checkPlayer)() = nullptr;
};

const std::vector<Validator>& Validators();

// What one part of a check covered and what is wrong there.
struct ValidationArea {
  std::string label;  // "the shipped data", "your planets"; empty for the paths given
  std::filesystem::path folder;
  std::vector<std::string> problems;
};

// Runs every validator on paths (files or folders): one area of the paths given. With none, the
// shipped data and then each of the player's folders, one area each.
std::vector<ValidationArea> ValidatePaths(const std::vector<std::string>& paths);

}  // namespace apsis::app
