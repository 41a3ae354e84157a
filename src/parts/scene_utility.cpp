/*
 * Walks a node tree by child indices and moves a point to another camera depth without shifting it
 * on screen.
 */
#include "parts/scene_utility.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"

namespace apsis {

engine::Node* Utility::GetByPath(engine::Node* root, std::span<const int> path, bool safe) {
  engine::Node* n = root;
  for (int i : path) {
    if (!n) return nullptr;
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    if (i < 0 || static_cast<size_t>(i) >= n->childCount()) {
      if (!safe) return nullptr;
      std::string numbers;
      for (int p : path) numbers += " " + std::to_string(p);
      engine::LogInfo("out of range");
      engine::LogInfo("{}", numbers.substr(numbers.empty() ? 0 : 1));
      return n;
    }
    n = n->child(static_cast<size_t>(i));
  }
  return n;
}

// Only the depth is exchanged between the two projections, so the screen position stays the same.
Vector2 Utility::ToDepth(Vector3 worldPos, float targetDepth) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return worldPos.xy();
  const Vector3 screen = camera->WorldToScreenPoint(worldPos);
  return camera->ScreenToWorldPoint({screen.xy(), targetDepth}).xy();
}

}  // namespace apsis
