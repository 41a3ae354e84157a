/*
 * Runs the bound operations at once or through a named delayed call, and registers both ways as
 * operations that scene data can bind.
 */
#include "core/custom_event.hpp"

namespace apsis {

void CustomEvent::InvokeEvenets() { customEvent.Invoke(); }

void CustomEvent::InvokeEventsDelayed(float delay) {
  // The name identifies the waiting call, so requests share one pending slot whatever their
  // delays.
  Invoke("InvokeEvenets", delay, [this] { InvokeEvenets(); });
}

void CustomEvent::RegisterType(engine::Registry& registry) {
  registry.Register<CustomEvent>("CustomEvent")
      .Field("function", &CustomEvent::function)
      .Field("customEvent", &CustomEvent::customEvent)
      .Op("InvokeEvenets", &CustomEvent::InvokeEvenets)
      .Op("InvokeEventsDelayed", &CustomEvent::InvokeEventsDelayed);
}

}  // namespace apsis
