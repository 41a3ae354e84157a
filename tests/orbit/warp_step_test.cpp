#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orbit/orbit.hpp"
#include "test_system.hpp"

namespace apsis {
namespace {

using testing::HomeSystem;

// What the vessel on rails does each frame: search on as the current segment asks for it, and
// extend the chain when an encounter turns up. Returns the chain once the encounter is known.
std::vector<Orbit> AdvanceUntilEncounter(std::vector<Orbit> chain, double from, double until, double step) {
  for (double t = from; t < until; t += step) {
    Orbit& first = chain[0];
    if (first.orbitType != Orbit::Type::Eternal) break;
    if (std::isfinite(first.calculatePassesTime) && t > first.calculatePassesTime - 0.9 * first._period &&
        first.UpdatePass(t))
      chain = Orbit::CalculateOrbits(std::move(chain));
  }
  return chain;
}

// An orbit from low altitude up into the moon's band, with the apoapsis inside the band.
std::vector<Orbit> BandOrbit(const HomeSystem& s, double startAngle) {
  double r1 = 715000, r2 = 8.6e6, a = (r1 + r2) / 2;
  Double3 dir(std::cos(startAngle), std::sin(startAngle));
  double speed = std::sqrt(s.home->mass * (2 / r1 - 1 / a));
  return Orbit::CalculateOrbits(dir * r1, Double3(-dir.y, dir.x) * speed, s.home, 0);
}

// The entry into a sphere of influence must not depend on how far time advances per frame:
// 10x warp (a sixth of a second per frame) and 10000x (167 s per frame) find the same one.
TEST(WarpStepTest, EncounterDoesNotDependOnTheTimeStep) {
  HomeSystem s;
  // A start angle whose first revolutions miss the moon, so the search has to go on in flight.
  std::vector<Orbit> initial;
  for (double angle = 0; angle < Kepler::Tau; angle += 0.05) {
    std::vector<Orbit> chain = BandOrbit(s, angle);
    if (chain[0].orbitType != Orbit::Type::Eternal || !std::isfinite(chain[0].calculatePassesTime)) continue;
    std::vector<Orbit> found = AdvanceUntilEncounter(chain, 0, 6 * chain[0]._period, 500);
    if (found[0].orbitType == Orbit::Type::Encounter && found[0].orbitEndTime > 1.5 * chain[0]._period) {
      initial = chain;
      break;
    }
  }
  ASSERT_FALSE(initial.empty()) << "no start angle with a late encounter";
  double until = 6 * initial[0]._period;

  std::vector<Orbit> slow = AdvanceUntilEncounter(initial, 0, until, 1.0 / 6);
  std::vector<Orbit> fast = AdvanceUntilEncounter(initial, 0, until, 10000.0 / 60);
  ASSERT_EQ(slow[0].orbitType, Orbit::Type::Encounter);
  ASSERT_EQ(fast[0].orbitType, Orbit::Type::Encounter);
  EXPECT_EQ(slow[0].nextPlanet, s.moon);
  EXPECT_EQ(fast[0].nextPlanet, s.moon);
  // Both searches stop within 5 m of the boundary: a few milliseconds apart at most.
  EXPECT_NEAR(slow[0].orbitEndTime, fast[0].orbitEndTime, 0.02);
  ASSERT_GE(slow.size(), 2u);
  ASSERT_EQ(slow.size(), fast.size());
  const Orbit &a = slow[1], &b = fast[1];
  EXPECT_EQ(a.planet, b.planet);
  EXPECT_EQ(a.orbitType, b.orbitType);
  EXPECT_NEAR(a.eccentricity, b.eccentricity, 1e-5 * a.eccentricity);
  EXPECT_NEAR(a.periapsis, b.periapsis, 1e-4 * a.periapsis);
  EXPECT_NEAR(a.argumentOfPeriapsis, b.argumentOfPeriapsis, 1e-5);
  EXPECT_NEAR(a.orbitEndTime, b.orbitEndTime, 0.05);
}

// One frame that jumps several revolutions ahead still searches every revolution it skipped.
TEST(WarpStepTest, LongFrameStillFindsTheEncounter) {
  HomeSystem s;
  for (double angle = 0; angle < Kepler::Tau; angle += 0.05) {
    std::vector<Orbit> chain = BandOrbit(s, angle);
    if (chain[0].orbitType != Orbit::Type::Eternal || !std::isfinite(chain[0].calculatePassesTime)) continue;
    double period = chain[0]._period;
    std::vector<Orbit> stepped = AdvanceUntilEncounter(chain, 0, 6 * period, 100);
    if (stepped[0].orbitType != Orbit::Type::Encounter || stepped[0].orbitEndTime < 2.5 * period) continue;
    Orbit jumped = chain[0];
    ASSERT_TRUE(jumped.UpdatePass(stepped[0].orbitEndTime + 0.5 * period));
    EXPECT_NEAR(jumped.orbitEndTime, stepped[0].orbitEndTime, 0.02);
    return;
  }
  FAIL() << "no start angle with an encounter after the second revolution";
}

}  // namespace
}  // namespace apsis
