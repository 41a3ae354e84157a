#pragma once
// Taps on the screen-space UI. A tap is a touch that begins and ends over the same button: the
// topmost UIButton under the touch (later in drawing order is on top; a button without a UIClick,
// such as a menu backdrop, still takes the touch and so blocks what lies under it).
#include <array>

#include "engine/component.hpp"
#include "engine/handle.hpp"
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

// One per scene: routes the frame's touches to the buttons after all updates.
class UIClickRouter : public engine::Behaviour {
 public:
  // The topmost active button whose hit box holds the pixel, over every canvas of the scene.
  static engine::UIButton* ButtonAt(engine::Vec2 pixel);
  void LateUpdate() override;

 private:
  std::array<engine::Handle<engine::UIButton>, 5> pressed_;
};

}  // namespace apsis
