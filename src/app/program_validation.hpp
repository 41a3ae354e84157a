#pragma once
// Checks of flight program files for `apsis validate`: each must compile in the program sandbox.
#include <filesystem>
#include <string>
#include <vector>

namespace apsis::app {

bool IsProgramFile(const std::filesystem::path& file);

// One line per file that does not compile ("<file>:<line>: <what>"); with no files, the shipped
// programs of data/Programs/.
std::vector<std::string> CheckProgramFiles(const std::vector<std::filesystem::path>& files);
// The player's programs (the user folder's Programs/), which the flight's program panel lists.
std::filesystem::path PlayerProgramsFolder();
std::vector<std::string> CheckPlayerPrograms();

}  // namespace apsis::app
