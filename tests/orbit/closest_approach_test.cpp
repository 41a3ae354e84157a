#include "orbit/closest_approach.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "orbit/kepler.hpp"
#include "test_system.hpp"

namespace apsis {
namespace {

using testing::CircularVelocity;
using testing::HomeSystem;
using testing::TestSystem;

constexpr double kPi = std::numbers::pi;

// The smallest distance between the two segments over one revolution of the longer one,
// sampled finely in time.
double BruteForceMinimum(Orbit& a, Orbit& b, double now) {
  double span = std::max(a._period, b._period);
  double best = INFINITY;
  for (int i = 0; i <= 200000; ++i) {
    double t = now + span * i / 200000;
    best = std::min(best, (a.GetPosOut(t) - b.GetPosOut(t)).magnitude2d());
  }
  return best;
}

Orbit Segment(Planet* body, Double3 pos, Double3 vel, double time) {
  std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, vel, body, time);
  EXPECT_FALSE(chain.empty());
  return chain.front();
}

// Two vessels around a moon (no satellites: both orbits are closed and never end).
TEST(ClosestApproachTest, VesselApproachMatchesTheSampledMinimum) {
  TestSystem system;
  Planet* moon = system.Add("Moon", 100000, 1.6, 10000);
  const double now = 5000;
  struct Case {
    const char* name;
    Double3 posA, posB;
    double speedA, speedB;  // times the circular speed
  };
  const Case cases[] = {
      {"same circle 90 degrees apart", {300000, 0}, {0, 300000}, 1, 1},
      {"coplanar circles", {300000, 0}, {-200000, 330000}, 1, 1},
      {"ellipse against circle", {250000, 0}, {0, 420000}, 1.12, 1},
      {"ellipse against circle, far side", {250000, 0}, {-300000, -290000}, 1.12, 1},
      {"circle against ellipse, target behind", {0, 450000}, {260000, 0}, 1, 1.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Orbit a = Segment(moon, c.posA, CircularVelocity(*moon, c.posA) * c.speedA, now);
    Orbit b = Segment(moon, c.posB, CircularVelocity(*moon, c.posB) * c.speedB, now);
    ASSERT_EQ(a.orbitType, Orbit::Type::Eternal);
    ASSERT_EQ(b.orbitType, Orbit::Type::Eternal);
    auto approach = ClosestApproach::CalculateClosestApproachVessel(a, b, now);
    ASSERT_TRUE(approach.found);
    double reference = BruteForceMinimum(a, b, now);
    EXPECT_GE(approach.distance, reference * (1 - 1e-6));
    EXPECT_LE(approach.distance, reference * 1.005);
    EXPECT_GE(approach.time, now);
    // The drawn ends are where the two stand at that moment.
    EXPECT_NEAR((approach.posA - a.GetPosOut(approach.time)).magnitude2d(), 0, 1);
    EXPECT_NEAR((approach.posB - b.GetPosOut(approach.time)).magnitude2d(), 0, 1);
    EXPECT_NEAR((approach.posA - approach.posB).magnitude2d(), approach.distance, 1e-6);
  }
}

TEST(ClosestApproachTest, VesselTargetNeedsTwoClosedOrbitsAroundOneBody) {
  HomeSystem s;
  const double now = 0;
  Double3 low(600000, 0);
  std::vector<Orbit> main = Orbit::CalculateOrbits(low, CircularVelocity(*s.home, low), s.home, now);
  Double3 moonOrbit(300000, 0);
  Orbit aroundMoon = Segment(s.moon, moonOrbit, CircularVelocity(*s.moon, moonOrbit), now);
  Orbit escaping = Segment(s.home, Double3(0, 700000), CircularVelocity(*s.home, Double3(0, 700000)) * 1.6, now);
  ASSERT_EQ(escaping.orbitType, Orbit::Type::Escape);

  EXPECT_FALSE(ClosestApproach::ClosestApproachVessel(main, nullptr, now).found);
  EXPECT_FALSE(ClosestApproach::ClosestApproachVessel(main, &aroundMoon, now).found);
  EXPECT_FALSE(ClosestApproach::ClosestApproachVessel(main, &escaping, now).found);
  Orbit other = Segment(s.home, Double3(0, 650000), CircularVelocity(*s.home, Double3(0, 650000)), now);
  EXPECT_TRUE(ClosestApproach::ClosestApproachVessel(main, &other, now).found);
}

// An orbit of the body's parent crossing the body's circle: the inbound and outbound crossings
// are the candidates, both on the circle, and the drawn one is the nearer.
TEST(ClosestApproachTest, BodyTargetTakesTheNearerCrossing) {
  HomeSystem s;
  const double now = 100;
  double R = s.moon->OrbitHeight();
  // An ellipse from 2000 km out to well beyond the moon, starting opposite the moon.
  Double3 start(-2.0e6, 0);
  Orbit orbit = Segment(s.home, start, CircularVelocity(*s.home, start) * 1.3, now);
  ASSERT_LT(orbit.periapsis, R);
  ASSERT_GT(orbit.apoapsis, R);
  std::vector<double> crossings = ClosestApproach::GetCrossTrueAnomalys(orbit, *s.moon);
  ASSERT_EQ(crossings.size(), 2u);
  EXPECT_DOUBLE_EQ(crossings[0], -crossings[1]);
  for (double v : crossings)
    EXPECT_NEAR(Kepler::GetRadius(orbit.semiLatusRectum, orbit.eccentricity, v), R, 1e-6 * R);

  auto approach = ClosestApproach::CalculateClosestApproachPlanet(orbit, *s.moon, now);
  ASSERT_TRUE(approach.found);
  double other = INFINITY;
  for (double v : crossings) {
    double t = orbit.GetNextTrueAnomalyPassageTime(now, v);
    Double3 a = Kepler::GetPosition(R, v, orbit.argumentOfPeriapsis);
    other = std::min(other, (a - s.moon->GetPosOut(t)).magnitude2d());
  }
  EXPECT_NEAR(approach.distance, other, 1e-6 * R);
  EXPECT_NEAR(approach.posA.magnitude2d(), R, 1e-6 * R);
  EXPECT_EQ(approach.body, s.home);
}

// The apsis candidates: apoapsis within 65 % below the circle gives a marker at apoapsis,
// periapsis within 65 % above it one at periapsis, far away none.
TEST(ClosestApproachTest, OrbitsThatNeverCrossUseTheNearestApsis) {
  HomeSystem s;
  double R = s.moon->OrbitHeight();
  struct Case {
    double radius;  // a circular orbit of this radius around the planet
    std::vector<double> expected;
  };
  const Case cases[] = {{0.5 * R, {static_cast<float>(kPi)}}, {1.5 * R, {0.0}}, {0.3 * R, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius / R);
    Double3 pos(c.radius, 0);
    Orbit orbit = Segment(s.home, pos, CircularVelocity(*s.home, pos) * (1 + 1e-4), 0);
    EXPECT_EQ(ClosestApproach::GetCrossTrueAnomalys(orbit, *s.moon), c.expected);
  }
}

// Crossing anomalies at an apsis: rounding carries the cosine past +-1, and a circle at the
// body's radius divides zero by zero. Neither may give a not-a-number marker.
TEST(ClosestApproachTest, ApsisAtTheBodysRadiusGivesNumbers) {
  HomeSystem s;
  double R = s.moon->OrbitHeight();
  Double3 pos(R, 0);
  Orbit circle = Segment(s.home, pos, CircularVelocity(*s.home, pos), 0);
  struct Case {
    const char* name;
    double periapsis, apoapsis, latusFactor;
  };
  const Case cases[] = {
      {"apoapsis exactly at R", 0.6 * R, R, 1 + 4e-16},
      {"periapsis exactly at R", R, 1.4 * R, 1 - 4e-16},
      {"circular at R", R, R, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Orbit orbit = circle;
    orbit.periapsis = c.periapsis;
    orbit.apoapsis = c.apoapsis;
    orbit.eccentricity = (c.apoapsis - c.periapsis) / (c.apoapsis + c.periapsis);
    orbit.semiLatusRectum = Kepler::GetSemiLatusRectum(c.periapsis, orbit.eccentricity) * c.latusFactor;
    std::vector<double> crossings = ClosestApproach::GetCrossTrueAnomalys(orbit, *s.moon);
    ASSERT_EQ(crossings.size(), 2u);
    for (double v : crossings) EXPECT_TRUE(std::isfinite(v)) << v;
    auto approach = ClosestApproach::CalculateClosestApproachPlanet(orbit, *s.moon, 10);
    ASSERT_TRUE(approach.found);
    EXPECT_TRUE(std::isfinite(approach.distance));
    EXPECT_TRUE(std::isfinite(approach.posA.x) && std::isfinite(approach.posB.y));
  }
}

TEST(ClosestApproachTest, EncounteringTheBodyShowsNoApproach) {
  HomeSystem s;
  double R = s.moon->OrbitHeight();
  // Launched from the far side so the apoapsis at the moon's radius meets the moon there.
  double rp = 700000;
  double a = (rp + R) / 2;
  double speed = std::sqrt(s.home->mass * (2 / rp - 1 / a));
  std::vector<Orbit> chain;
  for (double t = 0; t < 2e5 && chain.size() < 2; t += 600) {
    Double3 dir = (-s.moon->GetPosOut(t + Kepler::GetPeriod(0, a, s.home->mass) / 2)).normalized2d();
    Double3 pos = dir * rp;
    chain = Orbit::CalculateOrbits(pos, Double3(-dir.y, dir.x) * -speed, s.home, t);
    if (chain.front().nextPlanet != s.moon) chain.clear();
  }
  ASSERT_FALSE(chain.empty()) << "no launch time reaches the moon";
  EXPECT_FALSE(ClosestApproach::ClosestApproachPlanet(chain, s.moon, chain.front().timeIn).found);
  // Without the encounter the same segment gives one.
  std::vector<Orbit> first{chain.front()};
  first.front().nextPlanet = nullptr;
  EXPECT_TRUE(ClosestApproach::ClosestApproachPlanet(first, s.moon, first.front().timeIn).found);
  // No body, or the root (which has no orbit), gives nothing.
  EXPECT_FALSE(ClosestApproach::ClosestApproachPlanet(first, nullptr, 0).found);
  EXPECT_FALSE(ClosestApproach::ClosestApproachPlanet(first, s.sun, 0).found);
}

}  // namespace
}  // namespace apsis
