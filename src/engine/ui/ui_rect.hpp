#pragma once
// Placement of a UI element inside its parent's rectangle, in reference units: anchors (fractions
// of the parent, min = max for a fixed-size element, apart to stretch), the pivot's offset from the
// anchors and the size beyond the anchors' span.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Rectangle in this node's own units, relative to its pivot (after the last layout).
  Rect localRect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }
  Vec2 size() const { return size_; }
  // Places the node in a parent rectangle given in the parent's units.
  void Apply(const Rect& parentRect);
  // The pivot's screen position in pixels.
  Vec2 PixelPosition() const;
  // The element's rectangle on screen in pixels.
  Rect PixelRect() const;

 private:
  Vec2 size_{100, 100};
};

}  // namespace apsis::engine
