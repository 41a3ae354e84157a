/*
 * Checks where a body stands on its circular orbit around its parent, how fast it moves there, and
 * how such orbits add up along the chain of parents. Each test builds its own HomeSystem and asks
 * for positions at chosen times.
 */
#include <gtest/gtest.h>

#include "test_system.hpp"

namespace apsis {
namespace {

TEST(PlanetOrbitTest, BodiesStartOnTheParentsXAxisAndRevolveClockwise) {
  testing::HomeSystem s;
  double h = s.moon->OrbitHeight();
  double period = Kepler::GetPeriod(0, h, s.home->mass);
  Double3 p0 = s.moon->GetPosOut(0);
  EXPECT_DOUBLE_EQ(p0.x, h);
  EXPECT_DOUBLE_EQ(p0.y, 0);
  // The mean motion is negative, so a quarter period turns the moon from +x to -y.
  Double3 quarter = s.moon->GetPosOut(period / 4);
  EXPECT_NEAR(quarter.x, 0, 1e-6 * h);
  EXPECT_NEAR(quarter.y, -h, 1e-6 * h);
  // Velocity is the time derivative of position.
  double t = 1234.5, dt = 0.01;
  Double3 numeric = (s.moon->GetPosOut(t + dt) - s.moon->GetPosOut(t - dt)) / (2 * dt);
  Double3 vel = s.moon->GetVelOut(t);
  EXPECT_NEAR(numeric.x, vel.x, 1e-6 * std::fabs(s.moon->orbitalVelocity));
  EXPECT_NEAR(numeric.y, vel.y, 1e-6 * std::fabs(s.moon->orbitalVelocity));
}

TEST(PlanetOrbitTest, SolarSystemPositionSumsTheAncestorsOrbits) {
  testing::HomeSystem s;
  double t = 5.0e5;
  Double3 expected = s.moon->GetPosOut(t) + s.home->GetPosOut(t);
  Double3 got = s.moon->GetSolarSystemPosition(t);
  EXPECT_DOUBLE_EQ(got.x, expected.x);
  EXPECT_DOUBLE_EQ(got.y, expected.y);
  // The sun has no parent, so nothing is added up.
  EXPECT_DOUBLE_EQ(s.sun->GetSolarSystemPosition(t).x, 0);
}

}  // namespace
}  // namespace apsis
