#pragma once
// The scene side of Utility: walking a visual hierarchy by child indices and carrying points between
// camera depths.
#include <span>

#include "orbit/double3.hpp"

namespace apsis {
namespace engine {
class Node;
}

namespace Utility {

// Follows path from root, each number a child index. An index past a node's children ends the walk:
// with safe, "out of range" and the path are logged and the node reached so far is returned; without,
// the result is null.
engine::Node* GetByPath(engine::Node* root, std::span<const int> path, bool safe);

// The point on the main camera's view at the same screen position as worldPos but targetDepth in front
// of the camera; worldPos's x, y unchanged when there is no camera.
Vector2 ToDepth(Vector3 worldPos, float targetDepth);

}  // namespace Utility
}  // namespace apsis
