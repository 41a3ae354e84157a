#pragma once
// What the orbital code reads of a celestial body: its gravity, sphere of influence, place in the
// body tree and circular orbit around its parent. Planet is the body the game loads; this view
// keeps trajectories free of definitions, terrain and drawing.
#include <cmath>
#include <cstddef>
#include <limits>

#include "orbit/double3.hpp"

namespace apsis {

class OrbitBody {
 public:
  double mass = 0;                                       // gravitational parameter mu, m^3/s^2
  double SOI = std::numeric_limits<double>::infinity();  // +inf for the root
  double meanMotion = 0;                                 // rad/s; negative: bodies revolve clockwise
  double orbitalVelocity = 0;                            // meanMotion * orbit height, m/s

  virtual double Radius() const = 0;
  virtual double TimewarpHeight() const = 0;
  virtual double OrbitHeight() const = 0;
  virtual OrbitBody* Parent() const = 0;  // null for the root
  // The satellites in increasing orbit height.
  virtual std::size_t SatelliteCount() const = 0;
  virtual OrbitBody* Satellite(std::size_t index) const = 0;

  // Position and velocity relative to the parent's centre at global time `time`; every body
  // stands on its parent's +x axis at time 0.
  Double3 GetPosOut(double time) const {
    const double angle = meanMotion * time;
    return Double3(std::cos(angle), std::sin(angle), 0) * OrbitHeight();
  }
  Double3 GetVelOut(double time) const {
    const double angle = meanMotion * time;
    return Double3(-std::sin(angle), std::cos(angle), 0) * orbitalVelocity;
  }

 protected:
  OrbitBody() = default;
  OrbitBody(const OrbitBody&) = default;
  OrbitBody& operator=(const OrbitBody&) = default;
  ~OrbitBody() = default;
};

}  // namespace apsis
