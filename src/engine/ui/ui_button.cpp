/*
 * Hit test for a screen pixel, against either the node's laid-out UIRect or a box built from
 * offset and size.
 */
#include "engine/ui/ui_button.hpp"

#include <cmath>

#include "engine/node.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::engine {

bool UIButton::Contains(Vec2 pixel) const {
  const Node* n = node();
  if (!n || !n->activeInHierarchy() || !enabled()) return false;
  if (const auto* rect = fitRect ? n->GetComponent<UIRect>() : nullptr) {
    const Rect r = rect->PixelRect();
    return pixel.x >= r.x && pixel.x <= r.x + r.w && pixel.y >= r.y && pixel.y <= r.y + r.h;
  }
  // Also reached when fitRect is set but the node has no UIRect. The absolute scale keeps the half
  // extents positive on a mirrored node.
  const Vec3 s = n->lossyScale();
  const Vec3 centre = n->TransformPoint({offset.x, offset.y, 0});
  const float hx = size.x * 0.5f * std::fabs(s.x), hy = size.y * 0.5f * std::fabs(s.y);
  return pixel.x >= centre.x - hx && pixel.x <= centre.x + hx && pixel.y >= centre.y - hy && pixel.y <= centre.y + hy;
}

}  // namespace apsis::engine
