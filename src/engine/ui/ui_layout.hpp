#pragma once
// UI layouts: JSON files in data/UI/ describing a canvas and its tree of elements (rectangles with
// anchors, images, texts, button hit areas, and any registered component). The format is in
// docs/ui_layouts.md. Bad parts of a layout are skipped with a logged line; the rest is built.
#include <string>
#include <string_view>
#include <vector>

namespace apsis::engine {

class Node;

// data/UI/<name>.json built under parent (a new scene root when null); null when the file is
// missing or not a layout.
Node* LoadUILayout(std::string_view name, Node* parent = nullptr);
// The same from text; every problem is appended to problems (and logged).
Node* BuildUILayout(std::string_view text, std::string_view source, Node* parent,
                    std::vector<std::string>* problems = nullptr);

}  // namespace apsis::engine
