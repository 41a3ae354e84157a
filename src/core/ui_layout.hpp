#pragma once
// Screen layouts: templates (see docs/templates.md) kept in data/UI/, named by file name without
// ".json". Each is read once per run.
#include <string_view>

namespace apsis {
namespace engine {
class Node;
class Template;
}  // namespace engine

// Null, with the reason logged, when the layout is missing or not a template.
const engine::Template* LoadUILayout(std::string_view name);
// A new copy of the layout as a scene root; null when it cannot be loaded.
engine::Node* InstantiateUILayout(std::string_view name);

}  // namespace apsis
