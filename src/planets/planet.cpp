/*
 * Turns a body's definition into its run-time values and links the bodies into a tree. SetupData
 * fills the mass, materials and highest terrain point; SetupInteractions then uses the masses of
 * the body and its parent, so both need SetupData first. The parent links and sorted satellites it
 * leaves are what the position, depth and index queries walk.
 */
#include "planets/planet.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {

Planet::Planet(Basics basics) {
  data.BASE_DATA.name = std::move(basics.name);
  data.BASE_DATA.radius = basics.radius;
  data.BASE_DATA.gravity = basics.gravity;
  data.BASE_DATA.timewarpHeight = basics.timewarpHeight;
  data.hasOrbitData = basics.hasOrbitData;
  data.ORBIT_DATA.orbitHeight = basics.orbitHeight;
}

void Planet::SetupData(PlanetData definition, AssetLoader& loader) {
  // Moved in first, because Name() and MassOf(data) below read the member.
  data = std::move(definition);
  // Drag falls off over the atmosphere's height: without one the air would be infinitely dense.
  // The section keeps its looks; the flight treats the body as airless.
  if (data.hasAtmosphere && !(data.ATMOSPHERE_DATA.PHYSICS.height > 0))
    engine::LogInfo("Planet {}: atmosphere height {} is not above 0, the body flies as airless", Name(),
                    data.ATMOSPHERE_DATA.PHYSICS.height);
  // Points into the loader, which must therefore outlive any use of this pointer.
  heightmaps = &loader.heightmaps;
  mass = MassOf(data);
  if (data.hasTerrain) {
    terrainMaterial = CreateTerrainMaterial(loader);
    maxTerrainHeight = data.TERRAIN_DATA.GetMaxTerrainHeight(loader.heightmaps) + 100;
  }
  if (data.hasAtmosphere) {
    atmosphereMaterial = CreateAtmosphereMaterial(loader);
    clearAtmosphereMaterial = CreateClearAtmosphereMaterial(loader);
    if (clearAtmosphereMaterial) atmosphereGradient = ReadAtmosphereGradient(loader);
  }
}

// The masses are gravity * radius^2, so no gravitational constant appears. With orbitHeight 100,
// parentMass 1000000 and mass 31250, the period is 2 * pi, meanMotion -1 and orbitalVelocity -100;
// the mass ratio 1/32 to the power 0.4 is 0.25, so SOI is 25 times the multiplier.
Planet::Orbit Planet::OrbitAround(double orbitHeight, double mass, double parentMass, double multiplierSOI) {
  Orbit o;
  o.period = 2 * std::numbers::pi * std::sqrt(std::pow(orbitHeight, 3) / parentMass);
  o.meanMotion = -2 * std::numbers::pi / o.period;
  o.orbitalVelocity = o.meanMotion * orbitHeight;
  o.SOI = orbitHeight * std::pow(mass / parentMass, 0.4) * multiplierSOI;
  return o;
}

void Planet::SetupInteractions(const AssetLoader& loader) {
  // Start from a root's values: a body without an orbit or with an unknown parent keeps them, and
  // a repeated call drops the old link.
  parentBody = nullptr;
  SOI = std::numeric_limits<double>::infinity();
  meanMotion = 0;
  orbitalVelocity = 0;
  if (HasOrbitData()) {
    if (Planet* parent = loader.planets.Find(data.ORBIT_DATA.parent)) {
      parentBody = parent;
      const Orbit orbit = OrbitAround(OrbitHeight(), mass, parent->mass, data.ORBIT_DATA.multiplierSOI);
      meanMotion = orbit.meanMotion;
      orbitalVelocity = orbit.orbitalVelocity;
      SOI = orbit.SOI;
    }
  }
  satellites = GetSatellites(loader);
}

Double3 Planet::GetSolarSystemPosition(double time) const {
  Double3 sum;
  // The walk ends only at a null parent, so the links must not form a loop.
  for (const Planet* body = this; body != nullptr; body = body->parentBody)
    if (body->HasOrbitData()) sum += body->GetPosOut(time);
  return sum;
}

int Planet::GetDepth() const {
  int depth = 0;
  // A moon of a planet that orbits the root has depth 2.
  for (const Planet* body = this; body->HasOrbitData() && body->parentBody; body = body->parentBody) ++depth;
  return depth;
}

int Planet::GetSatelliteIndex() const {
  // Depends on the parent's satellites being filled already; until then the search fails and gives
  // 0, the same as for a root.
  if (!HasOrbitData() || !parentBody) return 0;
  const auto& siblings = parentBody->satellites;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

std::vector<Planet*> Planet::GetSatellites(const AssetLoader& loader) const {
  std::vector<Planet*> found;
  // Only bodies that also found this one as their parent: a tree even when a file's name and
  // its key differ.
  for (Planet* body : loader.planets)
    if (body->HasOrbitData() && body->data.ORBIT_DATA.parent == Name() && loader.planets.Find(body->data.ORBIT_DATA.parent) == this)
      found.push_back(body);
  // Stable, so bodies at equal heights keep the loader's order and their indices do not depend on
  // the sort.
  std::stable_sort(found.begin(), found.end(),
                   [](const Planet* a, const Planet* b) { return a->OrbitHeight() < b->OrbitHeight(); });
  return found;
}

int Planet::SortByOrbitalDistance(const Planet* a, const Planet* b) {
  return a->OrbitHeight() <= b->OrbitHeight() ? -1 : 1;
}

}  // namespace apsis
