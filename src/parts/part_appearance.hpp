#pragma once
// How a part's objects look for its orientation, switches and skin: the same for a part in flight
// and for a part's icon in the build scene (a visual copy of its scene template).
#include <string>
#include <vector>

#include "parts/orientation.hpp"
#include "parts/part_data.hpp"

namespace apsis {

namespace engine {
class Node;
}

namespace Utility {

// Shows, hides and tints the objects by the definition's switch outputs for these keys. Surface and
// hitbox outputs change the part's data, not its look (PlacedPart::AppliedPartData).
void ApplySwitchesToIcon(engine::Node* root, const PartData& partData, const std::vector<std::string>& keys);

// Gives the skin's look to the objects its paths name.
void ApplySkin(engine::Node* root, const PartData& partData, int skinId, const Orientation& orientation);

// Sets local scale (x, y, 1) and rotation z.
void ApplyOrientation(engine::Node* node, const Orientation& orientation);

}  // namespace Utility

}  // namespace apsis
