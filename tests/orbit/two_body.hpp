#pragma once

#include <algorithm>
#include <cmath>

#include "orbit/double3.hpp"

namespace apsis::testing {

// Independent reference: the two-body problem integrated with classical Runge-Kutta, the step
// scaled to the local orbital time sqrt(r^3 / mu) so periapsis passages stay resolved.
struct TwoBodyState {
  Double3 pos, vel;
};

inline TwoBodyState Derivative(const TwoBodyState& s, double mu) {
  double r = s.pos.magnitude2d();
  return {s.vel, s.pos * (-mu / (r * r * r))};
}

inline TwoBodyState Integrate(TwoBodyState s, double mu, double duration, double eta = 2e-3) {
  double direction = duration < 0 ? -1 : 1;
  double left = std::fabs(duration);
  while (left > 0) {
    double r = s.pos.magnitude2d();
    double dt = std::min(left, eta * std::sqrt(r * r * r / mu));
    double h = dt * direction;
    TwoBodyState k1 = Derivative(s, mu);
    TwoBodyState k2 = Derivative({s.pos + k1.pos * (h / 2), s.vel + k1.vel * (h / 2)}, mu);
    TwoBodyState k3 = Derivative({s.pos + k2.pos * (h / 2), s.vel + k2.vel * (h / 2)}, mu);
    TwoBodyState k4 = Derivative({s.pos + k3.pos * h, s.vel + k3.vel * h}, mu);
    s.pos += (k1.pos + k2.pos * 2 + k3.pos * 2 + k4.pos) * (h / 6);
    s.vel += (k1.vel + k2.vel * 2 + k3.vel * 2 + k4.vel) * (h / 6);
    left -= dt;
  }
  return s;
}

}  // namespace apsis::testing
