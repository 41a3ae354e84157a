#pragma once
// Checks of blueprint files for `apsis validate`: one line per problem, naming the file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parts/placed_part_save.hpp"

namespace apsis::app {

// The example designs shipped with the game.
std::filesystem::path BuiltInBlueprintsFolder();

bool IsBlueprintFile(const std::filesystem::path& file);

// Problems of one blueprint text: why it is not a blueprint, each part whose name the lookup does
// not know, each skin its part does not have. Lines read "<label>: <place>: <what>".
std::vector<std::string> CheckBlueprintText(std::string_view text, const std::string& label, const PartLookup& lookup);

// The files against the shipped part set (and former part names); with none, the shipped designs.
std::vector<std::string> CheckBlueprintFiles(const std::vector<std::filesystem::path>& files);
// The player's blueprint folder: every design the load menu lists.
std::filesystem::path PlayerBlueprintsFolder();
std::vector<std::string> CheckPlayerBlueprints();

}  // namespace apsis::app
