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

namespace PartIcon {

// Null when the definition has no usable scene template. The orientation replaces the root's local
// scale by (x, y, 1) and sets its rotation, so localScale does not survive at the root.
engine::Node* LoadIcon(const PartData& partData, const Orientation& orientation, int skinId,
                       engine::Vec3 localPosition, engine::Vec3 localScale, engine::Node* parent,
                       int sortingOrderAdd, Color color, bool forGrid);

// Shows, hides and tints the icon's objects by the definition's switch outputs for these keys.
void ApplySwitches(engine::Node* root, const PartData& partData, const std::vector<std::string>& keys);

// Gives the skin's look to the objects its paths name.
void ApplySkin(engine::Node* root, const PartData& partData, int skinId, const Orientation& orientation);

// Sets local scale (x, y, 1) and rotation z.
void ApplyOrientation(engine::Node* node, const Orientation& orientation);

}  // namespace PartIcon

}  // namespace apsis
