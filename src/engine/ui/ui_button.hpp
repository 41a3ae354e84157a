#pragma once
// The box hit area of a UI element, in reference units around the element's pivot, or the
// element's own rectangle (fitRect) for elements that stretch with the screen.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

class UIButton : public Component {
 public:
  Vec2 offset;
  Vec2 size{100, 100};
  bool fitRect = false;  // the hit area is the node's UIRect; offset and size are not used

  // Whether a screen pixel lies in the box (edges included); false on an inactive node.
  bool Contains(Vec2 pixel) const;
};

}  // namespace apsis::engine
