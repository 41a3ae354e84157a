#include "planets/planet.hpp"

#include <cmath>

namespace apsis {

Double3 Planet::GetPosOut(double time) const {
  double angle = meanMotion * time;
  return Double3(std::cos(angle), std::sin(angle), 0) * OrbitHeight();
}

Double3 Planet::GetVelOut(double time) const {
  double angle = meanMotion * time;
  return Double3(-std::sin(angle), std::cos(angle), 0) * orbitalVelocity;
}

Double3 Planet::GetSolarSystemPosition(double time) const {
  Double3 sum;
  for (const Planet* body = this; body != nullptr; body = body->parentBody)
    if (body->HasOrbitData()) sum += body->GetPosOut(time);
  return sum;
}

}  // namespace apsis
