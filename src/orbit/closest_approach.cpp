#include "orbit/closest_approach.hpp"

#include <algorithm>
#include <cmath>

#include "orbit/kepler.hpp"

namespace apsis {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Below this eccentricity the crossing anomaly of a circle with a circle is meaningless.
constexpr double kNearlyCircular = 1e-9;
constexpr int kCoarseSamples = 8;
}  // namespace

std::vector<double> ClosestApproach::GetCrossTrueAnomalys(const Orbit& orbit, const OrbitBody& targetPlanet) {
  const double R = targetPlanet.OrbitHeight();
  const double e = orbit.eccentricity;
  if (orbit.periapsis <= R && R <= orbit.apoapsis) {
    if (!(e > kNearlyCircular)) return {0.0, kPi};  // every point lies on the circle: take the apsides
    // At an apsis rounding can carry the cosine just past +-1.
    double c = std::clamp((orbit.semiLatusRectum / R - 1) / e, -1.0, 1.0);
    double v = std::acos(c);
    return {-v, v};
  }
  if (orbit.periapsis < R + 0.65 * R && orbit.apoapsis > R - 0.65 * R)
    return {orbit.apoapsis <= R ? static_cast<double>(static_cast<float>(kPi)) : 0.0};
  return {};
}

ClosestApproach::Approach ClosestApproach::CalculateClosestApproachPlanet(Orbit& orbit, const OrbitBody& targetPlanet,
                                                                          double globalTime) {
  Approach best;
  double bestSqr = 0;
  for (double v : GetCrossTrueAnomalys(orbit, targetPlanet)) {
    double t = orbit.GetNextTrueAnomalyPassageTime(globalTime, v);
    if (!(t >= globalTime)) continue;  // passed already (open orbits), or not a number
    Double3 a = Kepler::GetPosition(Kepler::GetRadius(orbit.semiLatusRectum, orbit.eccentricity, v), v,
                                    orbit.argumentOfPeriapsis);
    Double3 b = targetPlanet.GetPosOut(t);
    double sqr = (a - b).sqrMagnitude2d();
    if (!best.found || sqr <= bestSqr) {  // a later candidate wins a tie
      best = {true, orbit.planet, a, b, t, 0};
      bestSqr = sqr;
    }
  }
  if (best.found) best.distance = std::sqrt(bestSqr);
  return best;
}

ClosestApproach::Approach ClosestApproach::ClosestApproachPlanet(std::vector<Orbit>& orbits,
                                                                 const OrbitBody* targetPlanet, double globalTime) {
  if (targetPlanet == nullptr || targetPlanet->Parent() == nullptr) return {};
  for (Orbit& orbit : orbits) {
    if (orbit.nextPlanet == targetPlanet) return {};  // the encounter itself shows where it meets
    if (orbit.planet == targetPlanet->Parent()) return CalculateClosestApproachPlanet(orbit, *targetPlanet, globalTime);
  }
  return {};
}

double ClosestApproach::NextPassageThroughDirection(const Orbit& orbit, double time, double globalTrueAnomaly) {
  // Reduce in double precision so the anomaly keeps its digits whatever turn it is on.
  double v = std::remainder(globalTrueAnomaly - orbit.argumentOfPeriapsis, Kepler::Tau);
  return orbit.GetNextTrueAnomalyPassageTime(time, v);
}

double ClosestApproach::GetDistanceSqrtAtHeight(Orbit& first, Orbit& other, double time, double g) {
  double t = NextPassageThroughDirection(first, time, g);
  Double3 a = Kepler::GetPosition(Kepler::GetRadius(first.semiLatusRectum, first.eccentricity,
                                                    g - first.argumentOfPeriapsis), g, 0);
  return (a - other.GetPosOut(t)).sqrMagnitude2d();
}

double ClosestApproach::GetIntersectTrueAnomalyGlobal(Orbit& first, Orbit& other, double time, int maxIterations) {
  const double spacing = Kepler::Tau / kCoarseSamples;
  double v0 = first.GetTrueAnomalyOut(time) + first.argumentOfPeriapsis;
  double g = v0 + spacing / 2;
  double best = GetDistanceSqrtAtHeight(first, other, time, g);
  for (int k = 1; k < kCoarseSamples; ++k) {
    double candidate = v0 + k * spacing + spacing / 2;
    double d = GetDistanceSqrtAtHeight(first, other, time, candidate);
    if (d < best) {
      best = d;
      g = candidate;
    }
  }
  double step = spacing;
  for (int i = 0; i < maxIterations; ++i) {
    step /= 2;
    double plus = GetDistanceSqrtAtHeight(first, other, time, g + step);
    double minus = GetDistanceSqrtAtHeight(first, other, time, g - step);
    g += plus < minus ? step : -step;
  }
  return g;
}

ClosestApproach::Approach ClosestApproach::CalculateClosestApproachVessel(Orbit& orbitA, Orbit& orbitB, double time) {
  if (orbitA.orbitType != Orbit::Type::Eternal || orbitB.orbitType != Orbit::Type::Eternal) return {};
  // The longer orbit is searched over its own revolution, which holds every meeting the
  // shorter one can offer within it.
  bool aFirst = orbitA._period > orbitB._period;
  Orbit& first = aFirst ? orbitA : orbitB;
  Orbit& other = aFirst ? orbitB : orbitA;
  double g = GetIntersectTrueAnomalyGlobal(first, other, time, 15);
  // The meeting is the moment the search found, whichever orbit it ran over: re-timing it by
  // the other orbit's passage through the same direction would compare positions of another time.
  double t = NextPassageThroughDirection(first, time, g);
  if (!(t >= time)) return {};
  Double3 a = orbitA.GetPosOut(t);
  Double3 b = orbitB.GetPosOut(t);
  return {true, orbitA.planet, a, b, t, (a - b).magnitude2d()};
}

ClosestApproach::Approach ClosestApproach::ClosestApproachVessel(std::vector<Orbit>& orbits, Orbit* targetOrbit,
                                                                 double globalTime) {
  if (targetOrbit == nullptr) return {};
  for (Orbit& orbit : orbits)
    if (orbit.planet == targetOrbit->planet) return CalculateClosestApproachVessel(orbit, *targetOrbit, globalTime);
  return {};
}

}  // namespace apsis
