#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "orbit/double3.hpp"
#include "orbit/kepler.hpp"
#include "planets/planet.hpp"

namespace apsis::testing {

// A small body tree built in place of loaded definitions: the run-time values (mu, sphere of
// influence, mean motion, tree links) follow the solar system's rules for loaded bodies.
class TestSystem {
 public:
  Planet* Add(const std::string& name, double radius, double gravity, double timewarpHeight,
              Planet* parent = nullptr, double orbitHeight = 0, double multiplierSOI = 1) {
    Planet::Basics basics{name, radius, gravity, timewarpHeight, parent != nullptr, orbitHeight};
    Planet& body = bodies_.emplace_back(basics);
    body.mass = gravity * radius * radius;
    if (parent != nullptr) {
      body.parentBody = parent;
      double period = Kepler::GetPeriod(0, orbitHeight, parent->mass);
      body.meanMotion = -Kepler::Tau / period;
      body.orbitalVelocity = body.meanMotion * orbitHeight;
      body.SOI = orbitHeight * std::pow(body.mass / parent->mass, 0.4) * multiplierSOI;
      body.orbitalDepth = parent->orbitalDepth + 1;
      auto& sats = parent->satellites;
      sats.insert(std::upper_bound(sats.begin(), sats.end(), orbitHeight,
                                   [](double h, const Planet* p) { return h < p->OrbitHeight(); }),
                  &body);
      for (size_t i = 0; i < sats.size(); ++i) sats[i]->satelliteIndex = static_cast<int>(i);
    }
    return &body;
  }

 private:
  std::deque<Planet> bodies_;  // stable addresses
};

// Sun, a home planet of the start body's size (radius 315 km, 9.8 m/s^2) and its moon.
struct HomeSystem {
  TestSystem system;
  Planet* sun = system.Add("Sun", 3.0e7, 270, 1.0e7);
  Planet* home = system.Add("Home", 315000, 9.8, 30000, sun, 5.0e10);
  Planet* moon = system.Add("Moon", 100000, 1.6, 10000, home, 8.0e6);
};

// Velocity of a circular counter-clockwise orbit at pos (clockwise when sense < 0).
inline Double3 CircularVelocity(const Planet& body, Double3 pos, double sense = 1) {
  double speed = std::sqrt(body.mass / pos.magnitude2d());
  Double3 dir = pos.normalized2d();
  return Double3(-dir.y, dir.x) * (speed * sense);
}

}  // namespace apsis::testing
