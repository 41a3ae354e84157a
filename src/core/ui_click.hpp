#pragma once
// Buttons of the screen-space UI. Taps on them are routed by the scene's InputController; a button
// without a UIClick (such as a menu backdrop) still takes the touch and so blocks what lies under it.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/registry.hpp"

namespace apsis {
namespace engine {
class UIButton;
}

// What a button does when tapped.
class UIClick : public engine::Component {
 public:
  engine::ConfiguredEvent onClick;
};

// The topmost active button whose hit box holds the pixel, over every canvas of the scene: canvases
// in sorting order (a later one lies on top), within a canvas the button drawn last.
engine::UIButton* UIButtonAt(engine::Vec2 pixel);

}  // namespace apsis
