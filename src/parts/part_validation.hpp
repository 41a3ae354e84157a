#pragma once
// Checks of the shipped part definitions and their scene templates, for `apsis validate`.
#include <filesystem>
#include <string>
#include <vector>

namespace apsis {

struct PartData;

// Problems of one definition, each "part <name>: <what is wrong>": hitbox strips, indices of switch
// outputs, every switch expression, the scene template and every path into it, and every texture the
// template or a skin names. Texture names are looked up under dataDir/Textures.
std::vector<std::string> ValidatePartData(const PartData& part, const std::filesystem::path& dataDir);

// Every definition in dataDir/Parts: each file must load and pass ValidatePartData.
std::vector<std::string> ValidateParts(const std::filesystem::path& dataDir);

}  // namespace apsis
