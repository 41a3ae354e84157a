#pragma once
// Screen layouts: templates (see docs/templates.md) kept in data/UI/, named by file name without
// ".json". Each is read once per run.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace apsis {
namespace engine {
class Node;
class Template;
}  // namespace engine

// Null, with the reason logged, when the layout is missing or not a template.
const engine::Template* LoadUILayout(std::string_view name);
// A new copy of the layout as a scene root; null when it cannot be loaded.
engine::Node* InstantiateUILayout(std::string_view name);

// For "apsis validate": a .json file in a folder named UI; problems as "file: section: what".
bool IsUILayoutFile(const std::filesystem::path& file);
// With no files, every layout of the data folder.
std::vector<std::string> CheckUILayoutFiles(const std::vector<std::filesystem::path>& files);

}  // namespace apsis
