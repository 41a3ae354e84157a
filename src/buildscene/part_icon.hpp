#pragma once
// Part icons: visual copies of a part's scene template (its sprites and their hierarchy, without
// any behaviour), turned and mirrored by the part's orientation, with switches and skins applied.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "parts/orientation.hpp"
#include "parts/part_data.hpp"

namespace apsis {

namespace engine {
class Node;
}

// Icons themselves are built by PartGrid::LoadIcon.
namespace Utility {

// Shows, hides and tints the icon's objects by the definition's switch outputs for these keys.
void ApplySwitchesToIcon(engine::Node* root, const PartData& partData, const std::vector<std::string>& keys);

// Gives the skin's look to the objects its paths name.
void ApplySkin(engine::Node* root, const PartData& partData, int skinId, const Orientation& orientation);

// Sets local scale (x, y, 1) and rotation z.
void ApplyOrientation(engine::Node* node, const Orientation& orientation);

}  // namespace Utility

}  // namespace apsis
