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
};

const std::vector<Validator>& Validators();

// Runs every validator on paths (files or folders; all data when empty) and returns all problems.
std::vector<std::string> ValidatePaths(const std::vector<std::string>& paths);

}  // namespace apsis::app
