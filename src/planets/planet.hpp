#pragma once

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "orbit/double3.hpp"
#include "orbit/orbit_body.hpp"
#include "planets/height_map.hpp"
#include "planets/planet_data.hpp"

namespace apsis {

class AssetLoader;

// A celestial body at run time: its definition, gravitational parameter, place in the body tree,
// sphere of influence and its circular orbit around the parent as a function of global time.
class Planet final : public OrbitBody {
 public:
  // The few definition values the orbital code needs, for building bodies without a file.
  struct Basics {
    std::string name;
    double radius = -1;
    double gravity = -1;
    double timewarpHeight = -1;
    bool hasOrbitData = false;
    double orbitHeight = 0;
  };

  // mass (mu = gravity * radius^2), SOI, meanMotion and orbitalVelocity come with the orbital view.
  Planet* parentBody = nullptr;        // empty for the root
  std::vector<Planet*> satellites;     // increasing orbitHeight
  double maxTerrainHeight = 0;         // highest terrain sample + 100 m (bodies with terrain)
  int orbitalDepth = 0;
  int satelliteIndex = 0;
  std::shared_ptr<engine::Material> terrainMaterial;     // bodies with terrain, when the shader exists
  std::shared_ptr<engine::Material> atmosphereMaterial;  // bodies with atmosphere, when the shader exists
  // The same sky without the cloud read, for while the band is out of sight; null without its shader.
  std::shared_ptr<engine::Material> clearAtmosphereMaterial;
  // The sky gradient's pixels, read once, for drawing the sky as a background; null when unreadable.
  std::shared_ptr<const engine::Image> atmosphereGradient;
  PlanetData data;
  // The loader's height maps, which the terrain scripts read; not owned.
  const HeightMaps* heightmaps = nullptr;

  Planet() = default;
  explicit Planet(Basics basics);

  const std::string& Name() const { return data.BASE_DATA.name; }
  double Radius() const override { return data.BASE_DATA.radius; }
  double Gravity() const { return data.BASE_DATA.gravity; }
  double TimewarpHeight() const override { return data.BASE_DATA.timewarpHeight; }
  bool HasOrbitData() const { return data.hasOrbitData; }
  double OrbitHeight() const override { return data.ORBIT_DATA.orbitHeight; }
  OrbitBody* Parent() const override { return parentBody; }
  std::size_t SatelliteCount() const override { return satellites.size(); }
  OrbitBody* Satellite(std::size_t index) const override { return satellites[index]; }

  // What a circular orbit of orbitHeight around a parent of parentMass gives, for a body of mass.
  struct Orbit {
    double period, meanMotion, orbitalVelocity, SOI;
  };
  static Orbit OrbitAround(double orbitHeight, double mass, double parentMass, double multiplierSOI);
  static double MassOf(const PlanetData& data) { return data.BASE_DATA.gravity * data.BASE_DATA.radius * data.BASE_DATA.radius; }

  // Attaches the definition: mass, the materials and, with terrain, the highest point.
  void SetupData(PlanetData definition, AssetLoader& loader);
  // Links the parent (found by the loader key in `parent`) and the satellites, and derives the
  // orbit: period, mean motion, orbital velocity, sphere of influence.
  void SetupInteractions(const AssetLoader& loader);

  // Position relative to the root: the sum of GetPosOut of this body and of each ancestor with
  // an orbit.
  Double3 GetSolarSystemPosition(double time) const;

  // Ancestors up to the first one without an orbit (a body whose parent is missing counts as a
  // root).
  int GetDepth() const;
  int GetSatelliteIndex() const;
  std::vector<Planet*> GetSatellites(const AssetLoader& loader) const;
  static int SortByOrbitalDistance(const Planet* a, const Planet* b);

  // Shader parameters from the definition; null when the scene lacks the shader.
  std::shared_ptr<engine::Material> CreateTerrainMaterial(AssetLoader& loader) const;
  std::shared_ptr<engine::Material> CreateAtmosphereMaterial(AssetLoader& loader) const;
  std::shared_ptr<engine::Material> CreateClearAtmosphereMaterial(AssetLoader& loader) const;
  std::shared_ptr<const engine::Image> ReadAtmosphereGradient(const AssetLoader& loader) const;
  // The cloud band's inner and outer edge as fractions of the atmosphere disc's radius; inner above
  // outer when the clouds are invisible (alpha 0).
  std::pair<float, float> CloudBand() const;
  // Tiles of `size` metres around the circumference (whole repeats) and down from the radius.
  engine::Vec4 ToRepeat(MyVector2 size) const;
};

}  // namespace apsis
