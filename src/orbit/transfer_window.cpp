/*
 * Sorts a departure and target body into a transfer kind, then derives from that result the map
 * markers for when and where to leave. GetTransferType produces the Data value that the other
 * functions take, and its kind decides which of the body pointers may be dereferenced.
 * EjectionAngle yields a direction that GenerateOrbitMarker turns into vertices on the same orbit.
 * No state is kept between calls, so time-dependent results must be asked for again as globalTime
 * advances.
 */
#include "orbit/transfer_window.hpp"

#include <algorithm>
#include <cmath>

#include "orbit/kepler.hpp"

namespace apsis {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMapScale = 10000;

// Accepts null so that grandparent lookups can be chained past the root.
const OrbitBody* ParentOf(const OrbitBody* body) { return body != nullptr ? body->Parent() : nullptr; }
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
}  // namespace

TransferWindow::Data::Data(TransferType type, const OrbitBody* departure_, const OrbitBody* target_,
                           const OrbitBody* first, const OrbitBody* second)
    : transferType(type), departure(departure_), target(target_), firstNeighbour(first), secondNeighbour(second) {
  // For other kinds the phase angle stays NaN, which PlanetMarkerAngle turns into no marker.
  if (type == TransferType::ToNeighbour && first != nullptr && second != nullptr)
    phaseAngle = Kepler::GetPhaseAngle(*first, *second);
}

TransferWindow::Data TransferWindow::Data::GetTransferType(const OrbitBody* departure, const OrbitBody* target) {
  using T = TransferType;
  if (departure == nullptr || target == nullptr || departure == target) return Empty();
  const OrbitBody* dParent = ParentOf(departure);
  const OrbitBody* tParent = ParentOf(target);
  const OrbitBody* dGrand = ParentOf(dParent);
  const OrbitBody* tGrand = ParentOf(tParent);
  // A missing parent matches nothing.
  auto same = [](const OrbitBody* a, const OrbitBody* b) { return a != nullptr && a == b; };
  // The order of these tests matters. A target that is the departure's parent would also pass the
  // dGrand and tParent test, and siblings would also pass the last one, pairing their common
  // parent with itself.
  if (same(tParent, departure)) return {T::ToSatellite, departure, target, nullptr, nullptr};
  if (same(dParent, target)) return {T::ToParent, departure, target, nullptr, nullptr};
  if (same(dParent, tParent)) return {T::ToNeighbour, departure, target, departure, target};
  // From a moon, the transfer is measured from the planet it circles, since that planet is the
  // target's sibling.
  if (same(dGrand, tParent)) return {T::ToNeighbour, departure, target, dParent, target};
  if (same(dParent, tGrand)) return {T::ToNeighbour, departure, target, departure, tParent};
  if (same(dGrand, tGrand)) return {T::ToNeighbour, departure, target, dParent, tParent};
  return Empty();
}

std::optional<double> TransferWindow::PlanetMarkerAngle(const Data& data, double globalTime) {
  if (data.transferType != TransferType::ToNeighbour || std::isnan(data.phaseAngle)) return std::nullopt;
  return data.phaseAngle + std::remainder(globalTime * data.secondNeighbour->meanMotion, Kepler::Tau);
}

Vector2 TransferWindow::PlanetMarkerScale(const Data& data) {
  if (data.transferType != TransferType::ToNeighbour) return {1, 1};
  double r1 = data.firstNeighbour->OrbitHeight();
  float s = static_cast<float>(r1 / kMapScale);
  // With r1 = 2e7 m and a target orbit of 3e7 m, s is 2000 and the result is (2000, -2000).
  return {s, r1 > data.secondNeighbour->OrbitHeight() ? s : -s};
}

float TransferWindow::TransferWindowAlpha(const Data& data, double zoom) {
  if (data.transferType != TransferType::ToNeighbour) return 0.05f;
  double r1 = data.firstNeighbour->OrbitHeight();
  // Rises linearly from 0.05 to 0.25, reached at a zoom of half the orbit radius: r1 = 2e7 and
  // zoom = 5e6 give 0.15.
  return static_cast<float>(0.05 + 0.2 * std::clamp(zoom / (0.5 * r1), 0.0, 1.0));
}

std::optional<float> TransferWindow::EjectionAngle(std::vector<Orbit>& orbits, const Data& data, double globalTime,
                                                   double targetSurfaceHeight) {
  if (data.transferType == TransferType::None || orbits.empty()) return std::nullopt;
  Orbit& orbit = orbits.front();
  if (orbit.orbitType == Orbit::Type::Encounter) return std::nullopt;
  // Only a trajectory around the departure body leaves from it.
  if (orbit.planet != data.departure) return std::nullopt;
  double h = std::min(1.35 * orbit.periapsis, orbit.apoapsis);
  // Angles of bodies are taken modulo a turn in double precision before narrowing.
  auto bodyAngle = [&](const OrbitBody& body) {
    return static_cast<float>(std::remainder(globalTime * body.meanMotion, Kepler::Tau));
  };

  if (data.transferType == TransferType::ToSatellite) {
    double R = data.target->OrbitHeight();
    if (0.75 * R < h) return std::nullopt;
    return static_cast<float>(Kepler::GetPhaseAngle(h, R)) + bodyAngle(*data.target);
  }

  const OrbitBody* P;
  double r1, r2;
  if (data.transferType == TransferType::ToNeighbour) {
    if (data.departure != data.firstNeighbour) return std::nullopt;  // a vessel around a moon
    P = data.firstNeighbour;
    r1 = data.firstNeighbour->OrbitHeight();
    r2 = data.secondNeighbour->OrbitHeight();
  } else {
    P = data.departure;
    r1 = data.departure->OrbitHeight();
    r2 = targetSurfaceHeight;
  }
  const OrbitBody* parent = P->Parent();
  // Written as a negation so that a NaN r2 is rejected along with zero and negatives.
  if (parent == nullptr || !(r2 > 0)) return std::nullopt;
  double mu = parent->mass;
  double a = (r1 + r2) / 2;
  // The transfer ellipse touches both radii: r1 = 1 and r2 = 3 give a = 2 and e = 0.5, so its
  // periapsis is 1.
  double e = 1 - std::min(r1, r2) / a;
  double n = Kepler::GetMeanMotion(Kepler::GetPeriod(e, a, mu), e, mu, a);
  // True anomaly at departure: periapsis when going outward, apoapsis when going inward.
  double v = r1 < r2 ? 0 : kPi;
  double speed = Kepler::GetVelocity(a, r1, n, v, v, e, 0).magnitude2d();
  // orbitalVelocity is negative for clockwise bodies, so this sum is the transfer speed minus the
  // body's own speed.
  double excess = speed + P->orbitalVelocity;
  double theta = Kepler::GetEjectionAngle(excess, h, P->mass, P->SOI);
  if (!std::isfinite(theta)) return std::nullopt;
  // A clockwise body at angle phi moves toward phi - pi/2, hence the last term; v = pi reverses
  // that direction for an inward transfer. The sum is not wrapped to one turn.
  return static_cast<float>(v + theta * Sign(-orbit.meanMotion)) + bodyAngle(*P) - static_cast<float>(kPi / 2);
}

std::optional<TransferWindow::OrbitMarker> TransferWindow::GenerateOrbitMarker(float ejectionAngle, const Orbit& orbit) {
  double e = orbit.eccentricity;
  double l = Kepler::GetSemiLatusRectum(orbit.periapsis, e);
  double s = Sign(orbit.meanMotion);
  double arg = orbit.argumentOfPeriapsis;
  double limit = std::min(orbit.planet->SOI, 1.35 * orbit.periapsis);
  // Tests both ends of the band: 21 steps of 0.01 rad span 0.2 rad, in the vessel's direction of
  // motion.
  for (double angle : {double(ejectionAngle), ejectionAngle + 0.2 * s}) {
    double r = std::fabs(Kepler::GetRadius(l, e, angle - arg));
    if (!(r <= limit)) return std::nullopt;
  }
  OrbitMarker marker;
  for (int k = 0; k < kMarkerSteps; ++k) {
    double angle = ejectionAngle + 0.01 * k * s;
    double r = Kepler::GetRadius(l, e, angle - arg) / kMapScale;
    Vector3 outer{static_cast<float>(std::cos(angle) * r), static_cast<float>(std::sin(angle) * r), 0};
    // Even indices hold the outer vertex on the orbit, odd ones the inner vertex at 91.5% of its
    // radius; mesh building relies on this pairing.
    marker[2 * k] = outer;
    marker[2 * k + 1] = {outer.x * 0.915f, outer.y * 0.915f, 0};
  }
  return marker;
}

}  // namespace apsis
