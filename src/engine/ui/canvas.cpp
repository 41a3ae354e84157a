/*
 * Sizes a canvas for a screen: Layout derives the scale, puts it on the canvas node, then walks
 * the active children parent first, because each rectangle is resolved against the one its parent
 * has just computed.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/node.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::engine {

namespace {
void LayoutChildren(Node& node, const Rect& rect) {
  for (size_t i = 0; i < node.childCount(); ++i) {
    Node* child = node.child(i);
    if (!child->activeSelf()) continue;
    if (UIRect* r = child->GetComponent<UIRect>()) {
      r->Apply(rect);
      LayoutChildren(*child, r->localRect());
    } else {
      LayoutChildren(*child, Rect{0, 0, 0, 0});
    }
  }
}
}  // namespace

// Blends the two ratios in log space, giving w^(1-m) * h^m: ratios 2 and 0.5 at m = 0.5 give 1,
// where a plain average would give 1.25. The floors of 1 keep the logarithms finite for an empty
// window.
float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  const float w = std::max(screenWidth, 1) / std::max(referenceWidth, 1.0f);
  const float h = std::max(screenHeight, 1) / std::max(referenceHeight, 1.0f);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp(std::log(w) * (1 - m) + std::log(h) * m);
}

void Canvas::Layout(int screenWidth, int screenHeight) {
  scale_ = ScaleFor(screenWidth, screenHeight);
  size_ = {static_cast<float>(screenWidth) / scale_, static_cast<float>(screenHeight) / scale_};
  Node* n = node();
  if (!n) return;
  n->SetLocalScale({scale_, scale_, 1});
  n->SetLocalPosition({0, 0, 0});
  n->SetLocalRotation(0);
  LayoutChildren(*n, Rect{0, 0, size_.x, size_.y});
}

}  // namespace apsis::engine
