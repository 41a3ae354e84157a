#include "app/component_types.hpp"

#include "engine/registry.hpp"

namespace apsis::app {

// Each subsystem that offers template components adds its registration call here.
void RegisterComponentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  [[maybe_unused]] engine::Registry& registry = engine::Registry::Get();
}

}  // namespace apsis::app
