#pragma once
// Keyboard use of a screen of buttons on desktop: the arrow keys move a focus frame to the nearest
// button in that direction, Enter or Space presses the focused one. While a warning is open, Enter
// confirms it instead.
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace apsis {
namespace engine {
class Node;
class Registry;
}  // namespace engine

class MenuKeyboard : public engine::Behaviour {
 public:
  std::vector<engine::Handle<engine::Node>> buttons;
  engine::Handle<engine::Node> focusFrame;  // shown over the focused button
  int focused = 0;

  // The button nearest to `from` in `direction` (a unit axis), or -1.
  static int Nearest(const std::vector<engine::Vec2>& centres, int from, engine::Vec2 direction);
  engine::Node* FocusedButton() const;
  void Focus(int index);

  void Start() override;
  void Update() override;
  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
