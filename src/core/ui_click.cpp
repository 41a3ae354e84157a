#include "core/ui_click.hpp"

#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/node.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"

namespace apsis {
namespace {

// Depth-first in drawing order, so the last hit is the one drawn on top.
void FindTopmost(const engine::Node& node, engine::Vec2 pixel, engine::UIButton*& hit) {
  if (!node.activeInHierarchy()) return;
  if (auto* button = node.GetComponent<engine::UIButton>(); button && button->Contains(pixel)) hit = button;
  for (size_t i = 0; i < node.childCount(); ++i) FindTopmost(*node.child(i), pixel, hit);
}

}  // namespace

engine::UIButton* UIClickRouter::ButtonAt(engine::Vec2 pixel) {
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  if (!eng) return nullptr;
  std::vector<engine::Canvas*> canvases;
  for (const auto& root : eng->roots()) root->GetComponentsInChildren(canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  engine::UIButton* hit = nullptr;
  for (engine::Canvas* canvas : canvases) {
    engine::UIButton* inCanvas = nullptr;
    FindTopmost(*canvas->node(), pixel, inCanvas);
    if (inCanvas) hit = inCanvas;
  }
  return hit;
}

void UIClickRouter::LateUpdate() {
  for (const engine::Touch& touch : engine::Input::Main().touches()) {
    if (touch.fingerId < 0 || touch.fingerId >= static_cast<int>(pressed_.size())) continue;
    auto& pressed = pressed_[touch.fingerId];
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        pressed = ButtonAt(touch.position);
        break;
      case engine::TouchPhase::Ended: {
        engine::UIButton* button = pressed.get();
        pressed.reset();
        if (button && ButtonAt(touch.position) == button)
          if (auto* click = button->node()->GetComponent<UIClick>()) click->onClick.Invoke();
        break;
      }
      case engine::TouchPhase::Canceled:
        pressed.reset();
        break;
      default:
        break;
    }
  }
}

}  // namespace apsis
