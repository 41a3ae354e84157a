#include "orbit/kepler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace apsis {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Double3Test, PlanarHelpers) {
  EXPECT_EQ(Double3(1e-6, 0, 5).normalized2d().z, 0);
  Double3 n = Double3(3, 4, 5).normalized2d();
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  EXPECT_DOUBLE_EQ(n.y, 0.8);
  EXPECT_DOUBLE_EQ(n.z, 1.0);  // z is divided by the 2-D length too

  Double3 r = Double3(-1999.9, 2500.5, 7).roundTo1000();
  EXPECT_EQ(r.x, -1000);
  EXPECT_EQ(r.y, 2000);
  EXPECT_EQ(r.z, 0);

  EXPECT_EQ(Double3::GetClosestPointOnLine({10, 0}, {-5, 3}), 0);
  EXPECT_EQ(Double3::GetClosestPointOnLine({10, 0}, {15, 3}), 1);
  EXPECT_DOUBLE_EQ(Double3::GetClosestPointOnLine({10, 0}, {4, 3}), 0.4);

  Double3 rotated = Double3(1, 0, 9).RotateZ(kPi / 2);  // counter-clockwise, z dropped
  EXPECT_NEAR(rotated.x, 0, 1e-15);
  EXPECT_DOUBLE_EQ(rotated.y, 1);
  EXPECT_EQ(rotated.z, 0);
  EXPECT_EQ(Double3::Cross2d({1, 2, 7}, {3, 4, 8}).z, -2);
  EXPECT_EQ(Double3::Cross({1, 0, 0}, {0, 1, 0}).z, 1);
}

TEST(KeplerTest, ConicElements) {
  EXPECT_EQ(Kepler::GetSemiMajorAxis(100, 1), kInf);
  EXPECT_EQ(Kepler::GetSemiLatusRectum(100, 1), 200);
  EXPECT_EQ(Kepler::GetSemiLatusRectum(100, 0), 100);
  for (double e : {0.3, 0.99, 1.5, 4.0}) EXPECT_NEAR(Kepler::GetSemiLatusRectum(100, e), 100 * (1 + e), 1e-9) << e;
  EXPECT_DOUBLE_EQ(Kepler::GetSemiMajorAxis(100, 0.5), 200);
  EXPECT_DOUBLE_EQ(Kepler::GetSemiMajorAxis(100, 2), -100);
  EXPECT_TRUE(std::isnan(Kepler::GetTrueAnomalyAtRadius(2000, 150, 0.5)));  // beyond apoapsis 300
  EXPECT_DOUBLE_EQ(Kepler::GetTrueAnomalyAtRadius(100, 150, 0.5), 0);
  EXPECT_NEAR(Kepler::GetPhaseAngle(1, 2), 1.1010, 1e-4);  // Hohmann to twice the radius, 63.1 deg
  EXPECT_EQ(Kepler::GetPhaseAngle(5, 5), 0);
}

double EllipticResidual(double E, double M, double e) { return std::fabs(E - e * std::sin(E) - M); }

TEST(KeplerTest, CircularOrbitReturnsTheMeanAnomalyItself) {
  for (double M : {0.0, 1.0, -2.5, 1234.5678})
    EXPECT_EQ(Kepler::GetEccentricAnomaly(M, 0), M);
}

// Guess E = M with four unguarded attempts of Newton's method diverges for some high-e cases;
// every solve must now land on the root, whatever M and e.
TEST(KeplerTest, EllipticSolverConvergesAtHighEccentricity) {
  std::mt19937_64 rng(7);
  // In both ranges the unguarded iteration ends a few solves in 200 000 on residuals of 1e14-1e25.
  std::uniform_real_distribution<double> oneTurn(-kPi, kPi), manyTurns(-1000, 1000), ecc(0.9, 1.0);
  double worst = 0;
  for (int i = 0; i < 400000; ++i) {
    double M = i % 2 ? oneTurn(rng) : manyTurns(rng), e = ecc(rng);
    double E = Kepler::NewtonElliptical(M, e, 1);
    worst = std::max(worst, EllipticResidual(E, M, e));
  }
  EXPECT_LT(worst, 1e-12);

  // Near periapsis at e close to 1 the residual bound alone would allow E = M; the root is far
  // from it. Compare with a bisection to full precision.
  for (double e : {0.99, 0.9999, 0.999999}) {
    for (double M : {1e-9, 1e-6, 1e-3, -1e-4, 0.1}) {
      double lo = M >= 0 ? M : M - 1, hi = M >= 0 ? M + 1 : M;
      for (int k = 0; k < 200; ++k) {
        double mid = 0.5 * (lo + hi);
        (mid - e * std::sin(mid) - M > 0 ? hi : lo) = mid;
      }
      double E = Kepler::GetEccentricAnomaly(M, e);
      EXPECT_NEAR(E, lo, 1e-9 * std::max(1.0, std::fabs(lo)) + 1e-12) << "e=" << e << " M=" << M;
      EXPECT_LT(EllipticResidual(E, M, e), Kepler::tolerance);
    }
  }
  // Whole revolutions are kept.
  EXPECT_NEAR(Kepler::NewtonElliptical(10 * Kepler::Tau + 0.5, 0.5, 1) - 10 * Kepler::Tau,
              Kepler::NewtonElliptical(0.5, 0.5, 1), 1e-12);
  EXPECT_TRUE(std::isnan(Kepler::NewtonElliptical(std::nan(""), 0.5, 1)));
}

TEST(KeplerTest, HyperbolicAndParabolicSolversFindTheRootForAnyMeanAnomaly) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> logM(-8, 15), ecc(1.0000001, 20);
  for (int i = 0; i < 20000; ++i) {
    double M = std::pow(10.0, logM(rng)) * (i % 2 ? -1 : 1), e = ecc(rng);
    double H = Kepler::NewtonHyperbolic(M, e);
    double residual = std::fabs(e * std::sinh(H) - H - M);
    // Absolute tolerance where the mean anomaly's own precision allows it, relative beyond.
    ASSERT_LT(residual, std::max(Kepler::tolerance, 1e-13 * std::fabs(M))) << "M=" << M << " e=" << e;
    ASSERT_EQ(std::signbit(H), std::signbit(M));

    double D = Kepler::NewtonParabolic(M, 1, 1);
    double exact = std::cbrt(1.5 * std::fabs(M) + std::sqrt(2.25 * M * M + 1));
    exact = std::copysign(exact - 1 / exact, M);  // Cardano; loses digits only for small M
    if (std::fabs(M) > 1e-3) {
      ASSERT_NEAR(D, exact, 1e-10 * std::max(1.0, std::fabs(exact))) << M;
    }
    ASSERT_LT(std::fabs(D + D * D * D / 3 - M), std::max(Kepler::tolerance, 1e-13 * std::fabs(M))) << M;
  }
  EXPECT_EQ(Kepler::NewtonParabolic(0, 1, 1), 0);
  EXPECT_EQ(Kepler::NewtonHyperbolic(0, 2), 0);
}

// Anomaly conversions are inverse to each other and to the solvers, in every conic and sign.
TEST(KeplerTest, AnomalyConversionsRoundTrip) {
  for (double e : {0.0, 0.2, 0.95, 1.0, 1.2, 5.0}) {
    double limit = e < 1 ? 3.1 : (e == 1 ? 3.0 : std::acos(-1 / e) - 0.05);
    for (double v = -limit; v <= limit; v += limit / 7) {
      double E = Kepler::GetEccentricAnomalyFromTrueAnomaly(v, e);
      EXPECT_NEAR(Kepler::GetTrueAnomaly(E, e), v, 1e-9) << "e=" << e << " v=" << v;
      double M = Kepler::GetMeanAnomaly(e, v);
      EXPECT_NEAR(Kepler::GetEccentricAnomaly(M, e), E, 1e-8 * std::max(1.0, std::fabs(E))) << "e=" << e << " v=" << v;
      EXPECT_EQ(std::signbit(M), std::signbit(v));
    }
  }
}

TEST(KeplerTest, SignedMeanAnomalyFollowsWhereTheBodyStands) {
  double e = 0.4, v = 1.0;
  double M = Kepler::GetMeanAnomaly(e, v);
  // Periapsis along +y (arg = pi/2): a body at angle pi/2 + 1 is counter-clockwise of it.
  Double3 ahead = Kepler::GetPosition(1000, v, kPi / 2);
  Double3 behind = Kepler::GetPosition(1000, -v, kPi / 2);
  EXPECT_DOUBLE_EQ(Kepler::GetMeanAnomaly(e, v, ahead, kPi / 2), -M);
  EXPECT_DOUBLE_EQ(Kepler::GetMeanAnomaly(e, v, behind, kPi / 2), M);
  EXPECT_DOUBLE_EQ(Kepler::GetMeanAnomaly(e, 0, {0, 1000}, kPi / 2), 0);
  EXPECT_EQ(Kepler::GetMeanAnomaly(std::nan(""), 1, {1, 0}, 0), 0);
  // Wrapping: arg = 3, position at angle -3 is phi = -6 + 2 pi > 0, counter-clockwise of periapsis.
  EXPECT_LT(Kepler::GetMeanAnomaly(e, 0.28, {std::cos(-3.0), std::sin(-3.0)}, 3), 0);
}

// The launch direction at the edge of the sphere of influence, measured from the periapsis
// direction, of the hyperbola whose periapsis is the target.
TEST(KeplerTest, EjectionAngleLeavesOnTheTargetPeriapsis) {
  double mu = 9.72e11, soi = 3.5e8, speed = 1500, target = 2.0e6;
  auto shape = [&](double angle, double* arg) {
    Double3 p(soi, 0), w = Double3(std::cos(angle), std::sin(angle)) * speed;
    Double3 ecc = Double3::Cross(w, Double3::Cross2d(p, w)) / mu - p.normalized2d();
    *arg = std::atan2(ecc.y, ecc.x);
    double sma = -mu / ((w.sqrMagnitude2d() / 2 - mu / soi) * 2);
    return (1 - ecc.magnitude2d()) * sma;
  };
  // Periapsis grows from 0 (radial) to the SOI radius (tangential): bisect to full precision.
  double lo = 0, hi = kPi / 2, arg;
  for (int i = 0; i < 100; ++i) {
    double mid = 0.5 * (lo + hi);
    (shape(mid, &arg) > target ? hi : lo) = mid;
  }
  shape(lo, &arg);
  EXPECT_NEAR(Kepler::GetEjectionAngle(speed, target, mu, soi), lo - arg, 1e-4);
}

}  // namespace
}  // namespace apsis
