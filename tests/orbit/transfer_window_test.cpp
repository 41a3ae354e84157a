/*
 * Checks how a pair of bodies is sorted into a kind of transfer, and the angles, scale and opacity
 * of the markers drawn for it. GetTransferType comes first: its Data result feeds the body marker
 * functions directly, while EjectionAngle also needs the vessel's orbit chain. The angle from
 * EjectionAngle then goes to GenerateOrbitMarker. An empty optional stands for a marker that does
 * not apply.
 */
#include "orbit/transfer_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "orbit/kepler.hpp"
#include "test_system.hpp"

namespace apsis {
namespace {

using testing::CircularVelocity;
using testing::TestSystem;
using Type = TransferWindow::TransferType;

// Members initialise in declaration order, so system must stay first and a parent must stand above
// its satellites, whose Add calls read the parent's mass.
struct Tree {
  TestSystem system;
  Planet* sun = system.Add("Sun", 3.0e7, 270, 1.0e7);
  Planet* A = system.Add("A", 315000, 9.8, 30000, sun, 5.0e10);
  Planet* a1 = system.Add("a1", 100000, 1.6, 10000, A, 8.0e6);
  Planet* B = system.Add("B", 400000, 9.0, 30000, sun, 8.0e10);
  Planet* b1 = system.Add("b1", 90000, 1.2, 10000, B, 6.0e6);
};

TEST(TransferWindowTest, ClassifiesEveryPairOfTheTree) {
  Tree t;
  struct Case {
    const char* name;
    const Planet *departure, *target;
    Type type;
    const Planet *first, *second;
  };
  // For neighbours the two pointers are the ancestors that share a parent, not the bodies asked
  // for: (a1, b1) climbs to A and B, which both orbit the sun.
  const Case cases[] = {
      {"(A, a1)", t.A, t.a1, Type::ToSatellite, nullptr, nullptr},
      {"(a1, A)", t.a1, t.A, Type::ToParent, nullptr, nullptr},
      {"(A, B)", t.A, t.B, Type::ToNeighbour, t.A, t.B},
      {"(a1, B)", t.a1, t.B, Type::ToNeighbour, t.A, t.B},
      {"(A, b1)", t.A, t.b1, Type::ToNeighbour, t.A, t.B},
      {"(a1, b1)", t.a1, t.b1, Type::ToNeighbour, t.A, t.B},
      {"(A, A)", t.A, t.A, Type::None, nullptr, nullptr},
      {"(sun, a1)", t.sun, t.a1, Type::None, nullptr, nullptr},
      {"(none, A)", nullptr, t.A, Type::None, nullptr, nullptr},
      {"(A, none)", t.A, nullptr, Type::None, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = TransferWindow::Data::GetTransferType(c.departure, c.target);
    EXPECT_EQ(data.transferType, c.type);
    EXPECT_EQ(data.firstNeighbour, c.first);
    EXPECT_EQ(data.secondNeighbour, c.second);
    // The phase angle is NaN for all kinds but ToNeighbour.
    EXPECT_EQ(std::isnan(data.phaseAngle), c.type != Type::ToNeighbour);
  }
}

TEST(TransferWindowTest, BodyMarkerLeadsTheTargetByThePhaseAngle) {
  Tree t;
  auto outward = TransferWindow::Data::GetTransferType(t.A, t.B);
  double time = 3.7e7;
  auto angle = TransferWindow::PlanetMarkerAngle(outward, time);
  ASSERT_TRUE(angle.has_value());
  // B starts on the x axis, so its own angle at this time is meanMotion * time.
  double expected = Kepler::GetPhaseAngle(*t.A, *t.B) + t.B->meanMotion * time;
  // The remainder drops whole turns, so angles that differ by a multiple of Tau count as equal.
  EXPECT_NEAR(std::remainder(*angle - expected, Kepler::Tau), 0, 1e-9);
  // Outward the arc is mirrored; inward it is not.
  EXPECT_LT(TransferWindow::PlanetMarkerScale(outward).y, 0);
  auto inward = TransferWindow::Data::GetTransferType(t.B, t.A);
  EXPECT_GT(TransferWindow::PlanetMarkerScale(inward).y, 0);
  EXPECT_FLOAT_EQ(TransferWindow::PlanetMarkerScale(inward).x, 8.0e10 / 10000);
  // Only a transfer between neighbours has a body marker.
  EXPECT_FALSE(TransferWindow::PlanetMarkerAngle(TransferWindow::Data::GetTransferType(t.A, t.a1), time));
  // Alpha rises with the zoom up to half the orbit radius.
  EXPECT_NEAR(TransferWindow::TransferWindowAlpha(outward, 0), 0.05, 1e-6);
  // 5e12 is far beyond both orbit radii, so alpha has reached its upper end of 0.25.
  EXPECT_NEAR(TransferWindow::TransferWindowAlpha(outward, 5e12), 0.25, 1e-6);
}

// Starts on the x axis, counter-clockwise, at the speed sqrt(mu / radius).
std::vector<Orbit> CircularAround(Planet* body, double radius, double time) {
  Double3 pos(radius, 0);
  return Orbit::CalculateOrbits(pos, CircularVelocity(*body, pos), body, time);
}

TEST(TransferWindowTest, OrbitMarkerOnlyFromAnOrbitOfTheDepartureBody) {
  Tree t;
  const double time = 1000;
  // The moon's sphere of influence begins near 8.0e6 - 1.55e6 = 6.45e6 m, so an orbit at 700 km
  // never meets it.
  std::vector<Orbit> low = CircularAround(t.A, 700000, time);
  ASSERT_EQ(low.front().orbitType, Orbit::Type::Eternal);
  auto toMoon = TransferWindow::Data::GetTransferType(t.A, t.a1);
  auto toB = TransferWindow::Data::GetTransferType(t.A, t.B);
  auto toParent = TransferWindow::Data::GetTransferType(t.a1, t.A);

  // To a satellite: the Hohmann phase angle ahead of the moon.
  auto angle = TransferWindow::EjectionAngle(low, toMoon, time, 0);
  ASSERT_TRUE(angle.has_value());
  // On this circular orbit 1.35 * 700000 = 945000 exceeds the apoapsis, so h falls back to about
  // 700000.
  double h = std::min(1.35 * low.front().periapsis, low.front().apoapsis);
  double expected = Kepler::GetPhaseAngle(h, t.a1->OrbitHeight()) + t.a1->meanMotion * time;
  EXPECT_NEAR(std::remainder(*angle - expected, Kepler::Tau), 0, 1e-5);
  auto marker = TransferWindow::GenerateOrbitMarker(*angle, low.front());
  ASSERT_TRUE(marker.has_value());
  for (int k = 0; k < TransferWindow::kMarkerSteps; ++k) {
    // Vertices come in pairs: even indices on the outer rim, odd ones on the inner rim at 0.915 *
    // 70 = 64.05.
    Vector3 outer = (*marker)[2 * k], inner = (*marker)[2 * k + 1];
    EXPECT_NEAR(std::hypot(outer.x, outer.y), 70, 1e-3);
    EXPECT_NEAR(std::hypot(inner.x, inner.y), 0.915 * 70, 1e-3);
  }

  EXPECT_TRUE(TransferWindow::EjectionAngle(low, toB, time, 0).has_value());
  // A vessel orbiting the planet is not around the departure body of a transfer from the moon.
  EXPECT_FALSE(TransferWindow::EjectionAngle(low, toParent, time, 415000).has_value());
  std::vector<Orbit> aroundMoon = CircularAround(t.a1, 200000, time);
  EXPECT_TRUE(TransferWindow::EjectionAngle(aroundMoon, toParent, time, 315000 + 30000).has_value());
  // From a moon to a sibling of its planet the first neighbour is the planet: no orbit marker.
  auto moonToB = TransferWindow::Data::GetTransferType(t.a1, t.B);
  EXPECT_FALSE(TransferWindow::EjectionAngle(aroundMoon, moonToB, time, 0).has_value());
  EXPECT_FALSE(TransferWindow::EjectionAngle(low, TransferWindow::Data::Empty(), time, 0).has_value());
  std::vector<Orbit> none;
  EXPECT_FALSE(TransferWindow::EjectionAngle(none, toMoon, time, 0).has_value());

  // 1.35 periapses beyond three quarters of the moon's orbit: no marker for the moon.
  double rp = 0.57 * t.a1->OrbitHeight(), ra = 0.8 * t.a1->OrbitHeight();
  // Here 1.35 * 4.56e6 = 6.156e6 lies past 0.75 * 8.0e6 = 6.0e6 and below the apoapsis of 6.4e6,
  // so the cap does not hide it. The apoapsis also stays just under the moon's sphere of influence
  // at about 6.45e6.
  Double3 peri(rp, 0);
  // Vis-viva speed for a periapsis rp and apoapsis ra, set at right angles to the radius so that
  // the start point is the periapsis.
  std::vector<Orbit> high = Orbit::CalculateOrbits(
      peri, Double3(0, std::sqrt(t.A->mass * 2 * ra / (rp * (rp + ra)))), t.A, time);
  ASSERT_EQ(high.front().planet, t.A);
  ASSERT_NEAR(high.front().apoapsis, ra, 1e-6 * ra);
  EXPECT_FALSE(TransferWindow::EjectionAngle(high, toMoon, time, 0).has_value());
}

}  // namespace
}  // namespace apsis
