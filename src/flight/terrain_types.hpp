#pragma once
// The terrain's template components: PlanetManager and the star field.
namespace apsis {
namespace engine {
class Registry;
}
void RegisterTerrainTypes(engine::Registry& registry);
}  // namespace apsis
