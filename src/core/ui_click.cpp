/*
 * Finds the button under a pixel by walking the canvases from bottom to top and letting later hits
 * replace earlier ones.
 */
#include "core/ui_click.hpp"

#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"

namespace apsis {
namespace {

// Depth-first in drawing order, so the last hit is the one drawn on top.
void FindTopmost(const engine::Node& node, engine::Vec2 pixel, engine::UIButton*& hit) {
  // Returning here skips the children too, so nothing below an inactive node can be hit.
  if (!node.activeInHierarchy()) return;
  if (auto* button = node.GetComponent<engine::UIButton>(); button && button->Contains(pixel)) hit = button;
  for (size_t i = 0; i < node.childCount(); ++i) FindTopmost(*node.child(i), pixel, hit);
}

}  // namespace

engine::UIButton* UIButtonAt(engine::Vec2 pixel) {
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  if (!eng) return nullptr;
  std::vector<engine::Canvas*> canvases;
  for (const auto& root : eng->roots()) root->GetComponentsInChildren(canvases);
  // A stable sort keeps canvases of equal order as they were collected, so the later of them wins.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  engine::UIButton* hit = nullptr;
  for (engine::Canvas* canvas : canvases) {
    engine::UIButton* inCanvas = nullptr;
    FindTopmost(*canvas->node(), pixel, inCanvas);
    // A canvas without a hit must not erase one from below: a hit at order 0 survives a miss at
    // order 5.
    if (inCanvas) hit = inCanvas;
  }
  return hit;
}

}  // namespace apsis
