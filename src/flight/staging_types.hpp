#pragma once
namespace apsis::engine {
class Registry;
}
namespace apsis {
// Separators, fairings, parachutes, legs, wheels and docking ports.
void RegisterStagingTypes(engine::Registry& registry);
}  // namespace apsis
