#pragma once

#include <limits>
#include <string>
#include <vector>

#include "orbit/double3.hpp"

namespace apsis {

// A celestial body at run time: gravitational parameter, place in the body tree, sphere of
// influence and its circular orbit around the parent as a function of global time alone.
class Planet {
 public:
  // The definition values the orbital code reads. Until the body definition is attached these
  // are plain values (tests build bodies directly); callers only use the accessors below.
  struct Basics {
    std::string name;
    double radius = -1;
    double gravity = -1;
    double timewarpHeight = -1;
    bool hasOrbitData = false;
    double orbitHeight = 0;
  };

  Planet* parentBody = nullptr;        // empty for the root
  std::vector<Planet*> satellites;     // increasing orbitHeight
  double mass = 0;                     // gravitational parameter mu = gravity * radius^2, m^3/s^2
  double SOI = std::numeric_limits<double>::infinity();  // +inf for the root
  double meanMotion = 0;               // rad/s; negative: bodies revolve clockwise
  double orbitalVelocity = 0;          // meanMotion * orbitHeight, m/s
  int orbitalDepth = 0;
  int satelliteIndex = 0;

  Planet() = default;
  explicit Planet(Basics basics) : basics_(std::move(basics)) {}

  const std::string& Name() const { return basics_.name; }
  double Radius() const { return basics_.radius; }
  double Gravity() const { return basics_.gravity; }
  double TimewarpHeight() const { return basics_.timewarpHeight; }
  bool HasOrbitData() const { return basics_.hasOrbitData; }
  double OrbitHeight() const { return basics_.orbitHeight; }

  // Position and velocity relative to the parent's centre at global time `time`; every body
  // stands on its parent's +x axis at time 0.
  Double3 GetPosOut(double time) const;
  Double3 GetVelOut(double time) const;

  // Position relative to the root: the sum of GetPosOut of this body and of each ancestor with
  // an orbit.
  Double3 GetSolarSystemPosition(double time) const;

 private:
  Basics basics_;
};

}  // namespace apsis
