#pragma once
// Keyboard use of a screen of buttons on desktop: the arrow keys move a focus frame to the nearest
// button in that direction, Enter or Space presses the focused one. While a warning is open, Enter
// confirms it instead; while a panel covers the buttons (a tap would not reach the focused one) the
// keys are the panel's.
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
  // A tap on the focused button would reach it: nothing covers the screen.
  bool Reachable() const;
  void Focus(int index);

  void Start() override;
  void Update() override;
  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
