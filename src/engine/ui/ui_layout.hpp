#pragma once
// UI layouts: templates (docs/templates.md) kept in data/UI/, named by their path below that folder
// without ".json". A layout is a node tree with a Canvas and UIRect, UIImage, UIText, UIButton (and
// any registered) components; docs/ui_layouts.md describes the usual shape. Each is read once.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace apsis::engine {

class Node;
class Template;

// Null, with the reason logged, when the layout is missing or not a template.
const Template* LoadUILayout(std::string_view name);
// A new copy of the layout under parent (a new scene root when null); null when it cannot be loaded.
Node* InstantiateUILayout(std::string_view name, Node* parent = nullptr);

// For "apsis validate": a .json file in a folder named UI; problems as "file: section: what".
bool IsUILayoutFile(const std::filesystem::path& file);
// With no files, every layout of the data folder.
std::vector<std::string> CheckUILayoutFiles(const std::vector<std::filesystem::path>& files);

}  // namespace apsis::engine
