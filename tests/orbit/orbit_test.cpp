#include "orbit/orbit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "test_system.hpp"
#include "two_body.hpp"

namespace apsis {
namespace {

using testing::CircularVelocity;
using testing::HomeSystem;
using testing::Integrate;
using testing::TestSystem;
using testing::TwoBodyState;

constexpr double kPi = std::numbers::pi;
constexpr double kInf = Orbit::kInfinity;

struct Conic {
  const char* name;
  double e;
};

// Periapsis state of a conic with periapsis q in direction arg, in either sense of revolution.
TwoBodyState PeriapsisState(double mu, double q, double e, double arg, double sense) {
  Double3 dir(std::cos(arg), std::sin(arg));
  double speed = std::sqrt(mu * (1 + e) / q);
  return {dir * q, Double3(-dir.y, dir.x) * (speed * sense)};
}

// Position and velocity along every kind of conic, in both senses, agree with an integration
// of the two-body problem; energy and angular momentum hold along the segment.
TEST(OrbitTest, SegmentsFollowTheIntegratedTwoBodyMotion) {
  TestSystem system;
  Planet* body = system.Add("Solo", 315000, 9.8, 30000);
  double mu = body->mass, q = 715000;
  double unit = std::sqrt(q * q * q / mu);  // time scale at periapsis
  const Conic conics[] = {{"circle", 0},    {"e 0.3", 0.3},        {"e 0.7", 0.7},      {"e 0.9", 0.9},
                          {"e 0.99", 0.99}, {"parabola", 1.0},     {"hyperbola 1.2", 1.2}, {"hyperbola 3", 3}};
  for (const Conic& conic : conics) {
    for (double sense : {1.0, -1.0}) {
      SCOPED_TRACE(::testing::Message() << conic.name << (sense > 0 ? " counter-clockwise" : " clockwise"));
      // Start inbound, some way before periapsis, at an arbitrary direction of periapsis.
      TwoBodyState start = Integrate(PeriapsisState(mu, q, conic.e, 2.0, sense), mu, -3 * unit);
      double t0 = 1000;
      Orbit orbit(start.pos, start.vel, t0, body, nullptr);
      if (conic.e == 1.0) EXPECT_EQ(orbit.eccentricity, 1);
      else EXPECT_NEAR(orbit.eccentricity, conic.e, 1e-9);
      EXPECT_NEAR(orbit.periapsis, q, 1e-6 * q);
      EXPECT_EQ(orbit.orbitType, conic.e < 1 ? Orbit::Type::Eternal : Orbit::Type::Escape);

      double span = conic.e < 1 ? 1.3 * orbit._period : 40 * unit;
      double h0 = Double3::Cross2d(start.pos, start.vel).z;
      double energy0 = start.vel.sqrMagnitude2d() / 2 - mu / start.pos.magnitude2d();
      TwoBodyState reference = start;
      const int samples = 80;
      for (int i = 0; i <= samples; ++i) {
        double t = t0 + span * i / samples;
        if (i > 0) reference = Integrate(reference, mu, span / samples);
        Double3 pos = orbit.GetPosOut(t), vel = orbit.GetVelOut(t);
        double r = reference.pos.magnitude2d(), v = reference.vel.magnitude2d();
        ASSERT_LT((pos - reference.pos).magnitude2d(), 1e-6 * r) << "t - t0 = " << t - t0;
        ASSERT_LT((vel - reference.vel).magnitude2d(), 1e-6 * v) << "t - t0 = " << t - t0;
        double energy = vel.sqrMagnitude2d() / 2 - mu / pos.magnitude2d();
        EXPECT_NEAR(energy, energy0, 1e-9 * mu / pos.magnitude2d());
        EXPECT_NEAR(Double3::Cross2d(pos, vel).z, h0, 1e-9 * std::fabs(h0));
      }
    }
  }
}

// The same point passed in opposite senses: periapsis passage mirrored about the entry time.
TEST(OrbitTest, OppositeSensesMirrorThePeriapsisPassage) {
  HomeSystem s;
  Double3 pos(1.0e6, 4.0e5);
  for (double boost : {1.1, 1.6}) {  // closed, and escaping
    Double3 vel = CircularVelocity(*s.home, pos) * boost + Double3(300, -200);
    Orbit ccw(pos, vel, 500, s.home, nullptr), cw(pos, -vel, 500, s.home, nullptr);
    EXPECT_GT(ccw.meanMotion, 0);
    EXPECT_LT(cw.meanMotion, 0);
    EXPECT_NEAR(ccw.periapsisPassageTime - 500, -(cw.periapsisPassageTime - 500), 1e-6);
  }
}

TEST(OrbitTest, CircularOrbitWithNoSatelliteInReachNeverSearches) {
  HomeSystem s;
  Double3 pos(0, 715000);
  Orbit orbit(pos, CircularVelocity(*s.home, pos, -1), 0, s.home, nullptr);
  EXPECT_EQ(orbit.orbitType, Orbit::Type::Eternal);
  EXPECT_EQ(orbit.orbitEndTime, kInf);
  EXPECT_EQ(orbit.calculatePassesTime, kInf);
  EXPECT_FALSE(orbit.UpdatePass(1e6));
  // A quarter period later, clockwise, the vessel stands on +x.
  Double3 later = orbit.GetPosOut(orbit._period / 4);
  EXPECT_NEAR(later.x, 715000, 1e-3);
  EXPECT_NEAR(later.y, 0, 1e-3);
}

TEST(OrbitTest, ClosedShapeBeyondTheSphereOfInfluenceIsAnEscape) {
  HomeSystem s;
  Double3 pos(300000, 0);  // around the moon, SOI about 1550 km
  Double3 vel = CircularVelocity(*s.moon, pos) * 1.35;
  Orbit orbit(pos, vel, 0, s.moon, nullptr);
  ASSERT_LT(orbit.eccentricity, 1);
  EXPECT_GT(orbit.apoapsis, s.moon->SOI);
  EXPECT_EQ(orbit.orbitType, Orbit::Type::Escape);
  EXPECT_EQ(orbit._period, 0);
  EXPECT_EQ(orbit.nextPlanet, s.home);
  // Not wrapped by a period: the reference time does not matter.
  EXPECT_EQ(orbit.GetLastTrueAnomalyPassageTime(0, 1.0), orbit.GetLastTrueAnomalyPassageTime(1e7, 1.0));
}

// First time in [from, to] at which f turns negative, by scanning and bisection.
template <typename F>
double FirstRoot(F f, double from, double to, double scan) {
  double a = from;
  while (f(a + scan) > 0) {
    a += scan;
    if (a > to) return kInf;
  }
  double b = a + scan;
  for (int i = 0; i < 100; ++i) {
    double mid = 0.5 * (a + b);
    (f(mid) > 0 ? a : b) = mid;
  }
  return a;
}

void ExpectContinuous(Double3 a, Double3 b, double tolerance) {
  EXPECT_LT((a - b).magnitude2d(), tolerance) << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Gently onto an orbit of the planet near the moon's own, and fast onto an escape from the
// planet as well: the crossing time, a continuous hand-over, and no re-entry of the moon just left.
TEST(OrbitTest, EscapeFromAMoonHandsOverToItsPlanet) {
  HomeSystem s;
  Double3 pos(-200000, 250000);
  Double3 gentle = CircularVelocity(*s.moon, pos) * (std::sqrt(2.0) * 1.05), fast(900, 700);
  for (Double3 vel : {gentle, fast}) {
    SCOPED_TRACE(vel.magnitude2d());
    bool closedAfter = vel.x == gentle.x;
    double t0 = 20000;
    std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, vel, s.moon, t0);
    ASSERT_GE(chain.size(), 2u);
    Orbit& out = chain[0];
    ASSERT_EQ(out.orbitType, Orbit::Type::Escape);

    TwoBodyState start{pos, vel};
    double crossing = FirstRoot(
        [&](double t) { return s.moon->SOI - Integrate(start, s.moon->mass, t - t0).pos.magnitude2d(); }, t0,
        t0 + 1e6, 500);
    EXPECT_NEAR(out.orbitEndTime, crossing, 1e-3);

    Orbit& next = chain[1];
    EXPECT_EQ(next.planet, s.home);
    EXPECT_EQ(next.timeIn, out.orbitEndTime);
    double t = out.orbitEndTime;
    ExpectContinuous(s.moon->GetPosOut(t) + out.GetPosOut(t), next.GetPosOut(t), 1e-3);
    ExpectContinuous(s.moon->GetVelOut(t) + out.GetVelOut(t), next.GetVelOut(t), 1e-6);
    // The segment starts on the moon's sphere, where an entry search would stop at once.
    EXPECT_LT((s.moon->GetPosOut(t) - next.GetPosOut(t)).magnitude2d() - s.moon->SOI, 1e-3);
    bool reentered = next.orbitType == Orbit::Type::Encounter && next.nextPlanet == s.moon;
    EXPECT_EQ(next._period > 0, closedAfter);
    if (next._period > 0) EXPECT_TRUE(!reentered || next.orbitEndTime >= next.timeIn + 0.05 * next._period);
    else EXPECT_FALSE(reentered);
  }
}

// Entry is taken within 5 m outside the sphere, so a grazing encounter can start a segment that
// never comes inside. It must end at once and hand back to the planet, not run on without end.
TEST(OrbitTest, SegmentThatNeverEntersTheSphereEndsAtOnce) {
  HomeSystem s;
  Double3 pos(0, s.moon->SOI + 3);
  for (double factor : {1.1, 1.6}) {  // a closed shape reaching beyond the sphere, and a hyperbola
    std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, CircularVelocity(*s.moon, pos) * factor, s.moon, 700);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].orbitType, Orbit::Type::Escape);
    EXPECT_EQ(chain[0].orbitEndTime, 700);
    EXPECT_EQ(chain[1].planet, s.home);
    ExpectContinuous(s.moon->GetPosOut(700) + chain[0].GetPosOut(700), chain[1].GetPosOut(700), 5);
    ExpectContinuous(s.moon->GetVelOut(700) + chain[0].GetVelOut(700), chain[1].GetVelOut(700), 1e-3);
  }
}

// Around the root the sphere of influence is unbounded: an open orbit never ends there, and its
// encounters of the planets are still searched.
TEST(OrbitTest, OpenOrbitAroundTheRootMeetsAPlanet) {
  HomeSystem s;
  Double3 pos(5e10, 2 * s.home->SOI);  // ahead of the planet, which moves towards -y
  for (double factor = 1.05; factor < 3; factor += 0.05) {
    SCOPED_TRACE(factor);
    Double3 vel(0, -std::sqrt(2 * s.sun->mass / pos.magnitude2d()) * factor);
    std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, vel, s.sun, 0);
    ASSERT_FALSE(chain.empty());
    EXPECT_GT(chain[0].eccentricity, 1);
    EXPECT_EQ(chain[0].orbitType, Orbit::Type::Encounter);
    EXPECT_EQ(chain[0].nextPlanet, s.home);
    EXPECT_GE(chain.size(), 2u);
  }
}

// A transfer from a low orbit of the home planet, timed to meet the moon near apoapsis.
struct MoonTransfer {
  Double3 pos, vel;
  double time = 0;
};

MoonTransfer TransferToMoon(const HomeSystem& s, double lead, double apoapsis) {
  double r1 = 715000, a = (r1 + apoapsis) / 2;
  double travel = kPi * std::sqrt(a * a * a / s.home->mass);
  double moonAngle = s.moon->meanMotion * travel;  // where the moon stands on arrival
  double start = moonAngle - kPi + lead;
  Double3 dir(std::cos(start), std::sin(start));
  double speed = std::sqrt(s.home->mass * (2 / r1 - 1 / a));
  return {dir * r1, Double3(-dir.y, dir.x) * speed, 0};
}

TEST(OrbitTest, EncounterOfAMoonStartsTheNextSegmentAtTheSphereBoundary) {
  HomeSystem s;
  MoonTransfer transfer = TransferToMoon(s, 0.12, 8.3e6);
  std::vector<Orbit> chain = Orbit::CalculateOrbits(transfer.pos, transfer.vel, s.home, transfer.time);
  ASSERT_EQ(chain.size(), 2u);  // a fly-by: the escape from the encountered moon ends the chain
  Orbit& first = chain[0];
  ASSERT_EQ(first.orbitType, Orbit::Type::Encounter);
  EXPECT_EQ(first.nextPlanet, s.moon);
  EXPECT_EQ(chain[1].orbitType, Orbit::Type::Escape);

  TwoBodyState start{transfer.pos, transfer.vel};
  auto gap = [&](double t) {
    return (s.moon->GetPosOut(t) - Integrate(start, s.home->mass, t - transfer.time).pos).magnitude2d() - s.moon->SOI;
  };
  double crossing = FirstRoot(gap, transfer.time, transfer.time + first._period, 200);
  // The search stops within 5 m outside the sphere: at most 5 m of closing before the crossing.
  double t = first.orbitEndTime;
  double closing = (gap(t - 1) - gap(t + 1)) / 2;
  EXPECT_GE(gap(t), -1e-3);
  EXPECT_LT(gap(t), 5);
  EXPECT_LE(t, crossing + 1e-3);
  EXPECT_GT(t, crossing - 5 / closing - 1e-3);

  Orbit& next = chain[1];
  EXPECT_EQ(next.planet, s.moon);
  ExpectContinuous(first.GetPosOut(t), s.moon->GetPosOut(t) + next.GetPosOut(t), 1e-3);
  ExpectContinuous(first.GetVelOut(t), s.moon->GetVelOut(t) + next.GetVelOut(t), 1e-6);
  EXPECT_NEAR(next.GetPosOut(t).magnitude2d() - s.moon->SOI, gap(t), 1e-3);
}

TEST(OrbitTest, SatellitesWhosePassesStartTogetherAreSearchedInOrder) {
  TestSystem system;
  Planet* home = system.Add("Home", 315000, 9.8, 30000);
  Planet* first = system.Add("Twin A", 100000, 1.6, 10000, home, 8.0e6);
  Planet* second = system.Add("Twin B", 100000, 1.6, 10000, home, 8.0e6);
  ASSERT_EQ(home->satellites.size(), 2u);
  HomeSystem layout;  // same mass and moon orbit: the same transfer meets both twins at once
  MoonTransfer transfer = TransferToMoon(layout, 0.12, 8.3e6);
  std::vector<Orbit> chain = Orbit::CalculateOrbits(transfer.pos, transfer.vel, home, 0);
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain[0].nextPlanet, home->satellites[0]);
  EXPECT_TRUE(home->satellites[0] == first || home->satellites[0] == second);
}

// A body file may give a satellite a sphere wider than its orbit: there is no inner edge of the
// band to bound the acceleration, and the search must still reach the entry.
TEST(OrbitTest, SphereWiderThanTheSatellitesOrbitIsStillEntered) {
  TestSystem system;
  Planet* home = system.Add("Home", 315000, 9.8, 30000);
  Planet* wide = system.Add("Wide", 100000, 1.6, 10000, home, 8.0e6, 1.0);
  wide->SOI = 8.0e6 + 1;
  Double3 pos(-715000, 0);  // far side: outside the sphere now, inside half a revolution later
  std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, CircularVelocity(*home, pos), home, 0);
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain[0].orbitType, Orbit::Type::Encounter);
  EXPECT_EQ(chain[0].nextPlanet, wide);
  EXPECT_LT(chain[0].orbitEndTime, chain[0]._period);
}

TEST(OrbitTest, ChainLengthRules) {
  HomeSystem s;
  Planet* outerMoon = s.system.Add("Outer", 80000, 1.2, 10000, s.home, 2.0e7);
  std::vector<Orbit> escape = Orbit::CalculateOrbits({-200000, 250000}, {900, 700}, s.moon, 0);
  ASSERT_GE(escape.size(), 2u);
  escape.erase(escape.begin() + 2, escape.end());

  // Pretend the planet segment meets a body; where it goes decides whether a third follows.
  Orbit& around = escape[1];
  auto withEncounter = [&](Planet* body) {
    std::vector<Orbit> chain = escape;
    chain[1].orbitType = Orbit::Type::Encounter;
    chain[1].nextPlanet = body;
    chain[1].orbitEndTime = around.timeIn + 1000;
    chain[1].endTrueAnomaly = around.GetTrueAnomalyOut(around.timeIn + 1000);
    return Orbit::CalculateOrbits(chain);
  };
  EXPECT_EQ(withEncounter(s.moon).size(), 2u);  // straight back into the body just left
  std::vector<Orbit> onward = withEncounter(outerMoon);
  ASSERT_EQ(onward.size(), 3u);
  EXPECT_EQ(onward[2].planet, outerMoon);
  EXPECT_EQ(Orbit::CalculateOrbits(onward).size(), 3u);

  EXPECT_TRUE(Orbit::CalculateOrbits({std::nan(""), 1}, {1, 1}, s.home, 0).empty());
}

TEST(OrbitTest, EvaluationIsCachedByTime) {
  HomeSystem s;
  Double3 pos(715000, 0);
  Orbit orbit(pos, CircularVelocity(*s.home, pos) * 1.1, 0, s.home, nullptr);
  EXPECT_EQ(orbit.lastCalculationTime, -1);
  orbit.GetPosOut(100);
  orbit.posOut = {1, 2, 3};  // a second evaluation at 100 would overwrite this
  EXPECT_EQ(orbit.GetPosOut(100).z, 3);
  EXPECT_NE(orbit.GetPosOut(101).z, 3);
}

TEST(OrbitTest, OrbitLinePoints) {
  HomeSystem s;
  Double3 pos(715000, 0);
  Orbit orbit(pos, CircularVelocity(*s.home, pos) * 1.1, 0, s.home, nullptr);
  std::vector<Vector3> full = orbit.GenerateOrbitLinePoints(0.5, 0.5 + Kepler::Tau, 4);
  ASSERT_EQ(full.size(), 5u);
  for (const Vector3& p : full) {
    EXPECT_EQ(p.x, full[0].x);
    EXPECT_EQ(p.y, full[0].y);
  }
  std::vector<Vector3> quarter = orbit.GenerateOrbitLinePoints(0, -kPi / 2, 2);
  ASSERT_EQ(quarter.size(), 3u);
  Double3 expected = Kepler::GetPosition(Kepler::GetRadius(orbit.semiLatusRectum, orbit.eccentricity, -kPi / 4),
                                         -kPi / 4, orbit.argumentOfPeriapsis);
  EXPECT_NEAR(quarter[1].x, expected.x, 1);
  EXPECT_NEAR(quarter[1].y, expected.y, 1);
}

TEST(OrbitTest, TimeWarpStopsWhereTheTrajectoryReachesTheWarpHeight) {
  HomeSystem s;
  double R = s.home->Radius(), H = R + s.home->TimewarpHeight();
  auto orbitBetween = [&](double periapsis, double apoapsis, double startAngle, double sense) {
    double a = (periapsis + apoapsis) / 2;
    Double3 dir(std::cos(startAngle), std::sin(startAngle));
    double speed = std::sqrt(s.home->mass * (2 / apoapsis - 1 / a));
    return Orbit(dir * apoapsis, Double3(-dir.y, dir.x) * (speed * sense), 3000, s.home, nullptr);
  };
  for (double sense : {1.0, -1.0}) {
    Orbit dipping = orbitBetween(R + 10000, R + 200000, 1.0, sense);
    double t = dipping.stopTimeWarpTime;
    ASSERT_TRUE(std::isfinite(t));
    EXPECT_GT(t, 3000);
    EXPECT_NEAR(dipping.GetPosOut(t).magnitude2d(), H, 1e-3);
    for (double u = 3000; u < t; u += (t - 3000) / 50) EXPECT_GT(dipping.GetPosOut(u).magnitude2d(), H - 1e-3);
  }
  EXPECT_EQ(orbitBetween(R + 40000, R + 200000, 0, 1).stopTimeWarpTime, kInf);
  // Entirely below the warp height: it never crosses it (and never yields not-a-number).
  EXPECT_EQ(orbitBetween(R + 5000, R + 20000, 0, 1).stopTimeWarpTime, kInf);
}

// Straight up or down (no angular momentum) there is no conic to follow: the mean motion is not
// a number, which a vessel takes as its cue to stay put, and no position becomes not-a-number.
// A radial state has no conic that the segment formulas can follow: no chain, so the vessel
// stays where it is instead of jumping.
TEST(OrbitTest, RadialStateGivesNoChain) {
  HomeSystem s;
  EXPECT_TRUE(Orbit::CalculateOrbits(Double3(0, 400000), Double3(0, 250), s.home, 0).empty());
  EXPECT_TRUE(Orbit::CalculateOrbits(Double3(0, 400000), Double3(0, 0), s.home, 0).empty());
}

// A lander that has nulled its sideways speed high above the ground: every sideways speed down
// to zero either gives a segment through the very state it came from, which then follows the
// integrated fall, or no chain at all. Never a jump, never a number that is not finite.
TEST(OrbitTest, NearlyRadialStatesFollowTheFallOrGiveNoChain) {
  HomeSystem s;
  const double mu = s.home->mass;
  int conics = 0;
  for (double sideways : {1.0, 0.1, 0.03, 0.01, 1e-3, 1e-4, 1e-5, 1e-6, 1e-8, 1e-12, 0.0}) {
    for (double up : {0.0, 40.0, -40.0}) {
      SCOPED_TRACE(::testing::Message() << "sideways " << sideways << " up " << up);
      Double3 pos(0, 345000), vel(sideways, up);
      std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, vel, s.home, 100);
      if (chain.empty()) continue;
      ++conics;
      Orbit& orbit = chain[0];
      EXPECT_LT(orbit.eccentricity, 1);
      Double3 at = orbit.GetPosOut(100);
      EXPECT_LT((at - pos).magnitude2d(), 1);
      testing::TwoBodyState fall = Integrate({pos, vel}, mu, 60);
      Double3 later = orbit.GetPosOut(160), laterVel = orbit.GetVelOut(160);
      EXPECT_LT((later - fall.pos).magnitude2d(), 1);
      EXPECT_LT((laterVel - fall.vel).magnitude2d(), 0.05);
    }
  }
  EXPECT_GT(conics, 20);  // only the last few sideways speeds may lack a conic
}

// A closed orbit of the root body only just short of a parabola keeps its timing: the passage
// time carries no whole periods, which at this eccentricity are each longer than the age of
// the system.
TEST(OrbitTest, NearParabolicClosedOrbitOfTheRootKeepsItsTiming) {
  HomeSystem s;
  const double mu = s.sun->mass, q = 2e10;
  for (double e : {1 - 1e-4, 1 - 1e-5, 1 - 1e-6, 1 - 1e-7}) {
    SCOPED_TRACE(e);
    TwoBodyState start = Integrate(PeriapsisState(mu, q, e, 0.5, 1), mu, -2e6);
    Orbit orbit(start.pos, start.vel, 1000, s.sun, nullptr);
    ASSERT_TRUE(orbit.sound);
    EXPECT_LT(orbit.eccentricity, 1);
    TwoBodyState later = Integrate(start, mu, 4e6);
    EXPECT_LT((orbit.GetPosOut(1000 + 4e6) - later.pos).magnitude2d(), 1e-6 * later.pos.magnitude2d());
  }
}

TEST(OrbitTest, ShapeOnlyOrbit) {
  HomeSystem s;
  Double3 pos(715000, 0), vel = CircularVelocity(*s.home, pos) * 1.2;
  Orbit shape(pos, vel, s.home);
  Orbit full(pos, vel, 0, s.home, nullptr);
  EXPECT_NEAR(shape.eccentricity, full.eccentricity, 1e-12);
  EXPECT_NEAR(shape.apoapsis, full.apoapsis, 1e-6);
  EXPECT_DOUBLE_EQ(shape.meanMotion, Double3::Cross(pos, vel).z);
  EXPECT_EQ(shape.orbitType, Orbit::Type::Eternal);
  EXPECT_EQ(Orbit(pos, vel * 1.5, s.home).orbitType, Orbit::Type::Escape);
}

}  // namespace
}  // namespace apsis
