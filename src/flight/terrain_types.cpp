/*
 * Registers PlanetManager and stars with the engine's registry, binding the listed fields of each
 * to a string name.
 */
#include "flight/terrain_types.hpp"

#include "engine/registry.hpp"
#include "flight/planet_manager.hpp"
#include "planets/stars.hpp"

namespace apsis {

void RegisterTerrainTypes(engine::Registry& registry) {
  registry.Register<PlanetManager>("PlanetManager")
      .Field("launchPad", &PlanetManager::launchPad)
      .Field("scaledHolder", &PlanetManager::scaledHolder);
  // The registered name keeps the lower-case spelling of the class, so a lookup has to use "stars"
  // as written.
  registry.Register<stars>("stars")
      .Field("starCount", &stars::starCount)
      .Field("sizeCurve", &stars::sizeCurve)
      .Field("starTexture", &stars::starTexture)
      .Field("area", &stars::area)
      .Field("perlinSize", &stars::perlinSize)
      .Field("gradient", &stars::gradient)
      .Field("size", &stars::size)
      .Field("seed", &stars::seed)
      .Field("cameraDepth", &stars::cameraDepth);
}

}  // namespace apsis
