#pragma once
// Checks of blueprint files for `apsis validate`: one line per problem, naming the file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace apsis::app {

// The example designs shipped with the game.
std::filesystem::path BuiltInBlueprintsFolder();

bool IsBlueprintFile(const std::filesystem::path& file);

// Problems of one blueprint text: why it is not a blueprint, or each part whose name knownPart
// does not accept. Lines read "<label>: <place>: <what>".
std::vector<std::string> CheckBlueprintText(std::string_view text, const std::string& label,
                                            const std::function<bool(const std::string&)>& knownPart);

// The files against the shipped part set (and former part names); with none, the shipped designs.
std::vector<std::string> CheckBlueprintFiles(const std::vector<std::filesystem::path>& files);
// The player's blueprint folder: every design the load menu lists.
std::filesystem::path PlayerBlueprintsFolder();
std::vector<std::string> CheckPlayerBlueprints();

}  // namespace apsis::app
