#pragma once
// Registers the components of src/core with the template registry.
namespace apsis {
namespace engine {
class Registry;
}

void RegisterCoreTypes(engine::Registry& registry);

}  // namespace apsis
