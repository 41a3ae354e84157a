/*
 * Resolves anchors, pivot and offsets against a parent rectangle into a size and a local node
 * position, and maps the result to pixels through the node's world transform.
 */
#include "engine/ui/ui_rect.hpp"

#include <cmath>

#include "engine/node.hpp"

namespace apsis::engine {

void UIRect::Apply(const Rect& p) {
  const float ax0 = p.x + anchorMin.x * p.w, ax1 = p.x + anchorMax.x * p.w;
  const float ay0 = p.y + anchorMin.y * p.h, ay1 = p.y + anchorMax.y * p.h;
  // With anchors at 0 and 1 across a parent 750 wide, a sizeDelta of -50 gives a width of 700.
  size_ = {ax1 - ax0 + sizeDelta.x, ay1 - ay0 + sizeDelta.y};
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  if (Node* n = node()) {
    const Vec3 old = n->localPosition();
    if (old.x != px || old.y != py) n->SetLocalPosition({px, py, old.z});
  }
}

Vec2 UIRect::PixelPosition() const {
  if (!node()) return {};
  return node()->worldPosition().xy();
}

Rect UIRect::PixelRect() const {
  if (!node()) return {};
  const Affine& m = node()->worldMatrix();
  const Rect r = localRect();
  const Vec3 a = m.Point({r.x, r.y, 0}), b = m.Point({r.x + r.w, r.y + r.h, 0});
  // A negative scale swaps the corners, so the minimum and absolute difference keep width and
  // height from going negative.
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace apsis::engine
