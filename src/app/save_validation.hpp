#pragma once
// Checks of game saves (".qks"): the shipped check has none to read; the player's are the world
// "main"'s persistent save and quicksaves.
#include <filesystem>
#include <string>
#include <vector>

namespace apsis::app {

bool IsSaveFile(const std::filesystem::path& file);
// One line per save that cannot be loaded and per vessel record a load would leave out.
std::vector<std::string> CheckSaveFiles(const std::vector<std::filesystem::path>& files);
std::filesystem::path PlayerWorldFolder();
// The world's files, persistent save first, then the quicksaves oldest first.
std::vector<std::filesystem::path> WorldSaveFiles(const std::string& world);
std::vector<std::string> CheckPlayerSaves();

}  // namespace apsis::app
