#pragma once
// A list of operations bound in a scene that buttons and code trigger, at once or after a delay of
// game time.
#include <string>

#include "engine/component.hpp"
#include "engine/registry.hpp"

namespace apsis {

class CustomEvent : public engine::Behaviour {
 public:
  std::string function;  // a note for whoever edits the scene
  engine::ConfiguredEvent customEvent;

  void InvokeEvenets();
  // Stops with the game clock; a second request replaces a pending one.
  void InvokeEventsDelayed(float delay);

  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
