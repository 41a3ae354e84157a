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

// For the validator table: a ".json" file directly in a folder "Parts" (not the templates' one).
bool IsPartDefinitionFile(const std::filesystem::path& file);
// The given definition files (their templates and textures looked up beside their "Parts" folder), or
// every shipped definition when files is empty.
std::vector<std::string> CheckPartFiles(const std::vector<std::filesystem::path>& files);

}  // namespace apsis
