#pragma once
// Reveals the menu's interface half a second after this object becomes active; hides it at once
// when it becomes inactive.
#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {
namespace engine {
class Node;
class Registry;
}  // namespace engine

class ShowMainMenuUI : public engine::Behaviour {
 public:
  static constexpr double kDelay = 0.5;
  engine::Handle<engine::Node> _mainMenuUI;

  void OnEnable() override;
  void OnDisable() override;
  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
