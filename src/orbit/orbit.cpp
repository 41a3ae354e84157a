#include "orbit/orbit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/assertion.hpp"
#include "engine/log.hpp"
#include "orbit/kepler.hpp"

namespace apsis {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A specific energy this small against mu/r is taken as a parabola: there the semi-major axis
// is a ratio of rounding errors, while the parabola through the same periapsis differs from the
// true conic by less than the solvers' precision.
constexpr double kParabolicBand = 1e-9;

// A segment must give back the state it was built from: on a nearly radial path the conic's
// elements lose their digits, and a vessel put on such a segment would jump.
constexpr double kSoundPosition = 1;       // metres, or this fraction of the radius if larger:
constexpr double kSoundPositionRel = 1e-6;
constexpr double kSoundVelocity = 0.01;    // m/s, or this fraction of the speed if larger:
constexpr double kSoundVelocityRel = 1e-6;

constexpr int kEntrySearchSteps = 51;
constexpr double kEntryGap = 5;  // metres

double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

}  // namespace

struct Orbit::PassResult {
  enum Status { NoEntry, Entry, OutOfSteps } status = NoEntry;
  double time = 0;  // the entry, or where the search stopped
};

Orbit::Orbit(Double3 posIn, Double3 velIn, double timeIn_, OrbitBody* planet_, OrbitBody* lastPlanet)
    : planet(planet_), timeIn(timeIn_), posOut(posIn), velOut(velIn) {
  // posOut/velOut start at the state itself, so a failed first evaluation keeps the vessel
  // where it is rather than at the body's centre.
  double mu = planet->mass;
  Double3 h = Double3::Cross2d(posIn, velIn);
  Double3 ecc = Double3::Cross(velIn, h) / mu - posIn.normalized2d();
  double e = ecc.magnitude2d();
  argumentOfPeriapsis = std::atan2(ecc.y, ecc.x);
  double r = posIn.magnitude2d();
  double energy = velIn.sqrMagnitude2d() / 2 - mu / r;
  double a = -mu / (energy * 2);
  double period;
  // The energy tells the kind of conic. On a nearly radial path e comes out within rounding of 1
  // and may fall on the wrong side of it: a bound state is an ellipse however near 1 e is.
  bool parabolic = std::fabs(energy * r / mu) < kParabolicBand;
  if (!parabolic) e = energy < 0 ? std::min(e, std::nextafter(1.0, 0.0)) : std::max(e, std::nextafter(1.0, 2.0));
  if (parabolic) {
    e = 1;
    semiLatusRectum = h.z * h.z / mu;
    periapsis = semiLatusRectum / 2;
    a = Kepler::GetSemiMajorAxis(periapsis, 1);
    apoapsis = kInfinity;
    period = kInfinity;
    // Barker's equation D + D^3/3 = n (t - T) with D = tan(nu/2).
    meanMotion = 2 * std::sqrt(mu / (semiLatusRectum * semiLatusRectum * semiLatusRectum)) * Sign(h.z);
  } else {
    // From the angular momentum rather than (1 - e) a, which cancels on a nearly radial path.
    periapsis = h.z * h.z / mu / (1 + e);
    apoapsis = e < 1 ? (1 + e) * a : kInfinity;
    semiLatusRectum = Kepler::GetSemiLatusRectum(periapsis, e);
    period = Kepler::GetPeriod(e, a, mu);
    meanMotion = Kepler::GetMeanMotion(period, e, mu, a) * Sign(h.z);
  }
  eccentricity = e;
  semiMajorAxis = a;

  _period = apoapsis > planet->SOI || e >= 1 ? 0 : period;
  // The passage nearest the entry, not some revolutions back: on a near-parabolic closed orbit
  // a period is so long that whole periods in the passage time would eat its digits. Revolution
  // counts are taken with floor, so they may be negative.
  if (parabolic || e < 0.5) {
    // The true anomaly is the angle between periapsis and the position. Taken from the angle
    // rather than from the radius, it stays defined on circular orbits and exact at the apsides.
    double phi = std::atan2(posIn.y, posIn.x) - argumentOfPeriapsis;
    if (phi > kPi) phi -= Kepler::Tau;
    else if (phi < -kPi) phi += Kepler::Tau;
    periapsisPassageTime = Kepler::GetMeanAnomaly(e, std::fabs(phi), posIn, argumentOfPeriapsis) / meanMotion + timeIn;
  } else {
    // On eccentric orbits the anomaly comes from the radius and the radial speed, which stay
    // exact as the path turns radial, where the true anomaly no longer tells where the body is.
    double radial = Double3::Dot(posIn, velIn);
    double M;
    if (e < 1) {
      double E = std::atan2(radial / std::sqrt(mu * a), 1 - r / a);
      M = E - e * std::sin(E);
    } else {
      double H = std::asinh(radial / (e * std::sqrt(-mu * a)));
      M = e * std::sinh(H) - H;
    }
    periapsisPassageTime = timeIn - M / std::fabs(meanMotion);
  }

  posOut = velOut = Double3(kNaN, kNaN, kNaN);  // a failed evaluation must not pass for a good one
  UpdateDynamicVariables(timeIn);
  double posError = (posOut - posIn).magnitude2d(), velError = (velOut - velIn).magnitude2d();
  sound = posError <= std::max(kSoundPosition, kSoundPositionRel * r) &&
          velError <= std::max(kSoundVelocity, kSoundVelocityRel * velIn.magnitude2d());
  posOut = posIn;
  velOut = velIn;
  lastCalculationTime = -1;
  if (!sound) return;

  GetOrbitType(timeIn, lastPlanet);
  stopTimeWarpTime = GetStopTimeWarpTime();
}

Orbit::Orbit(Double3 posIn, Double3 velIn, OrbitBody* planet_) : planet(planet_), posOut(posIn), velOut(velIn) {
  double mu = planet->mass;
  Double3 h = Double3::Cross(posIn, velIn);
  Double3 ecc = Double3::Cross(velIn, h) / mu - posIn.normalized2d();
  eccentricity = ecc.magnitude2d();
  argumentOfPeriapsis = std::atan2(ecc.y, ecc.x);
  semiMajorAxis = -mu / ((velIn.sqrMagnitude2d() / 2 - mu / posIn.magnitude2d()) * 2);
  periapsis = (1 - eccentricity) * semiMajorAxis;
  apoapsis = eccentricity < 1 ? (1 + eccentricity) * semiMajorAxis : kInfinity;
  meanMotion = h.z;
  if (std::isnan(h.z)) engine::LogInfo("mean motion is nan 1");
  orbitType = eccentricity >= 1 || apoapsis > planet->SOI ? Type::Escape : Type::Eternal;
}

void Orbit::GetOrbitType(double timeIn_, OrbitBody* lastPlanet) {
  orbitType = Type::Eternal;
  orbitEndTime = kInfinity;
  calculatePassesTime = kInfinity;
  bool escape = apoapsis > planet->SOI || eccentricity >= 1;
  double searchEnd;
  if (escape) {
    // Around the root the sphere is unbounded: the orbit never ends, and at the asymptote the
    // time to the edge is infinite or, by rounding, not a number (which would cut every search).
    orbitEndTime = std::isinf(planet->SOI) ? kInfinity : periapsisPassageTime + GetPassAnomaly(planet->SOI);
    if (!std::isnan(meanMotion))
      endTrueAnomaly = Kepler::GetTrueAnomalyAtRadius(planet->SOI, semiLatusRectum, eccentricity) * Sign(meanMotion);
    // An encounter is taken within 5 m outside the sphere, so a grazing one can start a segment
    // that never comes inside: it hands back to the parent at once instead of never ending.
    if (periapsis >= planet->SOI) {
      orbitEndTime = timeIn_;
      endTrueAnomaly = GetTrueAnomalyOut(timeIn_);
    }
    orbitType = Type::Escape;
    nextPlanet = planet->Parent();
    // Beyond the sphere of influence the trajectory belongs to the parent: nothing to find.
    searchEnd = orbitEndTime;
  } else {
    searchEnd = timeIn_ + 0.995 * _period;
  }

  std::vector<Pass> passes;
  for (std::size_t i = 0, n = planet->SatelliteCount(); i < n; ++i) {
    OrbitBody* satellite = planet->Satellite(i);
    if (!CanPasSOI(satellite->OrbitHeight(), satellite->SOI)) continue;
    double searchStart = timeIn_;
    if (satellite == lastPlanet) searchStart = escape ? kInfinity : timeIn_ + 0.05 * _period;
    CreatePasses(passes, escape, searchStart, searchEnd, satellite);
    if (orbitType == Type::Eternal) calculatePassesTime = searchEnd;
  }
  ProcessPasses(passes);
}

void Orbit::CreatePasses(std::vector<Pass>& passes, bool isEscape, double cutStart, double cutEnd,
                         OrbitBody* satellite) const {
  double inner = satellite->OrbitHeight() - satellite->SOI;
  double outer = satellite->OrbitHeight() + satellite->SOI;
  double P = _period, T = periapsisPassageTime;
  double ref = isEscape ? T : T + P * std::floor((cutStart - T) / P);
  auto window = [&](double start, double end) { CreatePass(passes, start, end, cutStart, cutEnd, satellite); };
  if (periapsis < inner && outer < apoapsis) {
    double A = GetPassAnomaly(outer), B = GetPassAnomaly(inner);
    window(ref - A + P, ref - B + P);
    window(ref + B, ref + A);
  } else if (inner < periapsis && periapsis < outer && outer < apoapsis) {
    double A = GetPassAnomaly(outer);
    if (cutStart < ref + P / 2) window(ref - A, ref + A);
    else window(ref - A + P, ref + A + P);
  } else if (!isEscape) {
    if (periapsis < inner && inner < apoapsis && apoapsis < outer) {
      double B = GetPassAnomaly(inner);
      window(ref + B, ref + P - B);
    } else if (inner < periapsis && apoapsis < outer) {
      passes.push_back({cutStart, cutEnd, satellite});
    }
  }
}

void Orbit::CreatePass(std::vector<Pass>& passes, double start, double end, double cutStart, double cutEnd,
                       OrbitBody* satellite) const {
  if (end > cutStart && start < cutEnd) passes.push_back({std::max(start, cutStart), std::min(end, cutEnd), satellite});
  double P = _period;
  if (P > 0 && cutStart < end + P && cutEnd > start + P)
    passes.push_back({std::max(cutStart, start + P), std::min(cutEnd, end + P), satellite});
}

bool Orbit::ProcessPasses(std::vector<Pass>& passes) {
  std::stable_sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.startTime < b.startTime; });
  for (const Pass& pass : passes) {
    PassResult result = ProcessPasss(pass);
    if (result.status == PassResult::Entry) {
      orbitEndTime = result.time;
      UpdateDynamicVariables(result.time);
      endTrueAnomaly = trueAnomalyOut;
      orbitType = Type::Encounter;
      calculatePassesTime = kInfinity;
      nextPlanet = pass.passPlanet;
      return true;
    }
    // Resume at the earliest unfinished search, so no part of a window is skipped.
    if (result.status == PassResult::OutOfSteps && std::isfinite(calculatePassesTime))
      calculatePassesTime = std::min(calculatePassesTime, result.time);
  }
  return false;
}

Orbit::PassResult Orbit::ProcessPasss(const Pass& pass) {
  const OrbitBody& satellite = *pass.passPlanet;
  // Gravity of the body at the inner edge of the band bounds the acceleration of both the
  // trajectory and the satellite, so 2g bounds their relative acceleration: a step never
  // jumps over the boundary of the sphere of influence. A sphere wider than the satellite's
  // orbit (an edited body file) has no inner edge; the periapsis then bounds the trajectory.
  double innerEdge = satellite.OrbitHeight() - satellite.SOI;
  if (!(innerEdge > 0)) innerEdge = periapsis;
  double g = planet->mass / (innerEdge * innerEdge);
  double t = pass.startTime;
  for (int i = 0; i < kEntrySearchSteps; ++i) {
    if (!(t < pass.endTime)) return {PassResult::NoEntry, 0};
    Double3 d = satellite.GetPosOut(t) - GetPosOut(t);
    double distance = d.magnitude2d();
    double gap = distance - satellite.SOI;
    if (gap < kEntryGap) return {PassResult::Entry, t};
    Double3 w = satellite.GetVelOut(t) - GetVelOut(t);
    double closing = -(w.x * d.x + w.y * d.y) / distance;
    // The time in which the gap closes at the bound acceleration: (sqrt(u^2 + 4 g s) - u) / 2g,
    // written without cancellation for either sign of u.
    double root = std::sqrt(closing * closing + 4 * g * gap);
    t += closing > 0 ? 2 * gap / (root + closing) : (root - closing) / (2 * g);
  }
  engine::LogInfo("Could not calculate till the end");
  return {PassResult::OutOfSteps, t};
}

bool Orbit::UpdatePass(double globalTime) {
  if (orbitType != Type::Eternal || !std::isfinite(calculatePassesTime)) return false;
  double searchEnd = globalTime + 0.995 * _period;
  // Passes are made for the revolution at the search start and the next one, so a search that
  // has fallen more than a window behind (a long frame at high time warp) goes on window by
  // window rather than leaving revolutions unsearched.
  for (;;) {
    double windowEnd = std::min(searchEnd, calculatePassesTime + 0.995 * _period);
    std::vector<Pass> passes;
    for (std::size_t i = 0, n = planet->SatelliteCount(); i < n; ++i) {
      OrbitBody* satellite = planet->Satellite(i);
      if (CanPasSOI(satellite->OrbitHeight(), satellite->SOI))
        CreatePasses(passes, false, calculatePassesTime, windowEnd, satellite);
    }
    calculatePassesTime = windowEnd;
    if (ProcessPasses(passes)) return true;
    if (calculatePassesTime < windowEnd || windowEnd >= searchEnd) return false;
  }
}

std::vector<Orbit> Orbit::CalculateOrbits(Double3 posIn, Double3 velIn, OrbitBody* initialPlanet, double globalTime) {
  if (initialPlanet == nullptr || std::isnan(posIn.x * velIn.y - posIn.y * velIn.x)) return {};
  std::vector<Orbit> orbits;
  orbits.emplace_back(posIn, velIn, globalTime, initialPlanet, nullptr);
  if (!orbits.back().sound) {
    engine::LogInfo("No sound conic through this state: the chain is empty");
    return {};
  }
  return CalculateOrbits(std::move(orbits));
}

std::vector<Orbit> Orbit::CalculateOrbits(std::vector<Orbit> orbits) {
  APSIS_ASSERT(orbits.size() <= 3, "a chain holds at most three segments");
  APSIS_ASSERT(std::all_of(orbits.begin(), orbits.end(), [](const Orbit& o) { return o.sound; }),
               "a segment that does not give back its own state is never put in a chain");
  while (!orbits.empty() && orbits.size() < 3) {
    const Orbit& last = orbits.back();
    const Orbit* before = orbits.size() > 1 ? &orbits[orbits.size() - 2] : nullptr;
    if (last.nextPlanet == nullptr || last.orbitType == Type::Eternal) break;
    double v = last.endTrueAnomaly, e = last.eccentricity;
    double E = Kepler::GetEccentricAnomalyFromTrueAnomaly(v, e);
    Double3 pos, vel;
    OrbitBody* next = last.nextPlanet;
    OrbitBody* left = nullptr;
    double time = last.orbitEndTime;
    if (last.orbitType == Type::Encounter) {
      // No immediate return into the body just left.
      if (before != nullptr && before->planet == next) break;
      double r = Kepler::GetRadius(last.semiLatusRectum, e, v);
      pos = Kepler::GetPosition(r, v, last.argumentOfPeriapsis) - next->GetPosOut(time);
      vel = Kepler::GetVelocity(last.semiMajorAxis, r, last.meanMotion, E, v, e, last.argumentOfPeriapsis) -
            next->GetVelOut(time);
    } else {
      if (before != nullptr && before->orbitType == Type::Encounter) break;
      double r = last.planet->SOI;
      pos = Kepler::GetPosition(r, v, last.argumentOfPeriapsis) + last.planet->GetPosOut(time);
      vel = Kepler::GetVelocity(last.semiMajorAxis, r, last.meanMotion, E, v, e, last.argumentOfPeriapsis) +
            last.planet->GetVelOut(time);
      left = last.planet;
    }
    if (std::isnan(pos.x * vel.y - pos.y * vel.x)) break;
    Orbit segment(pos, vel, time, next, left);
    if (!segment.sound) {
      engine::LogInfo("No sound conic after {} s: the chain ends there", time);
      break;
    }
    orbits.push_back(std::move(segment));
  }
  return orbits;
}

Double3 Orbit::GetPosOut(double t) {
  UpdateDynamicVariables(t);
  return posOut;
}

Double3 Orbit::GetVelOut(double t) {
  UpdateDynamicVariables(t);
  return velOut;
}

double Orbit::GetTrueAnomalyOut(double t) {
  UpdateDynamicVariables(t);
  return trueAnomalyOut;
}

double Orbit::GetEccentricAnomalyOut(double t) {
  UpdateDynamicVariables(t);
  return eccentricAnomnalyOut;
}

void Orbit::UpdateDynamicVariables(double newTime) {
  if (newTime == lastCalculationTime) return;
  lastCalculationTime = newTime;
  double E = Kepler::GetEccentricAnomaly((newTime - periapsisPassageTime) * meanMotion, eccentricity);
  if (std::isnan(E)) return;
  eccentricAnomnalyOut = E;
  double v = Kepler::GetTrueAnomaly(E, eccentricity);
  // The radius from the eccentric anomaly equals l / (1 + e cos v) but keeps its digits on a
  // nearly radial path, where 1 + e cos v is a difference of nearly equal numbers.
  double r = eccentricity < 1   ? semiMajorAxis * (1 - eccentricity * std::cos(E))
             : eccentricity > 1 ? semiMajorAxis * (1 - eccentricity * std::cosh(E))
                                : Kepler::GetRadius(semiLatusRectum, eccentricity, v);
  posOut = Kepler::GetPosition(r, v, argumentOfPeriapsis);
  velOut = Kepler::GetVelocity(semiMajorAxis, r, meanMotion, E, v, eccentricity, argumentOfPeriapsis);
  trueAnomalyOut = v;
}

double Orbit::GetLastTrueAnomalyPassageTime(double referenceTime, double trueAnomaly) const {
  double t0 = periapsisPassageTime + Kepler::GetMeanAnomaly(eccentricity, trueAnomaly) / meanMotion;
  // Only closed orbits repeat; an open one passes each anomaly once.
  if (_period > 0) t0 += _period * std::floor((referenceTime - t0) / _period);
  return t0;
}

double Orbit::GetNextTrueAnomalyPassageTime(double referenceTime, double trueAnomaly) const {
  return GetLastTrueAnomalyPassageTime(referenceTime, trueAnomaly) + _period;
}

double Orbit::GetStopTimeWarpTime() const {
  double height = planet->Radius() + planet->TimewarpHeight();
  if (!(periapsis + 10 < height)) return kInfinity;
  double v = Kepler::GetTrueAnomalyAtRadius(height, semiLatusRectum, eccentricity);
  // A trajectory that stays below the height all along never crosses it.
  if (std::isnan(v)) return kInfinity;
  auto crossing = [&](double anomaly) {
    double t = GetLastTrueAnomalyPassageTime(timeIn, anomaly) + _period;
    if (t < timeIn) t += _period;
    return t >= timeIn ? t : kInfinity;  // also when the passage time is not a number
  };
  return std::min(crossing(v), crossing(-v));
}

std::vector<Vector3> Orbit::GenerateOrbitLinePoints(double fromTrueAnomaly, double toTrueAnomaly, int resolution) const {
  std::vector<Vector3> points;
  if (resolution < 0) return points;
  double span = std::fmod(toTrueAnomaly - fromTrueAnomaly, Kepler::Tau);
  double step = resolution > 0 ? span / resolution : 0;
  points.reserve(resolution + 1);
  for (int i = 0; i <= resolution; ++i) {
    double v = fromTrueAnomaly + step * i;
    double r = Kepler::GetRadius(semiLatusRectum, eccentricity, v);
    points.push_back(Kepler::GetPosition(r, v, argumentOfPeriapsis).toVector3());
  }
  return points;
}

double Orbit::GetPassAnomaly(double height) const {
  double v = Kepler::GetTrueAnomalyAtRadius(height, semiLatusRectum, eccentricity);
  return std::fabs(Kepler::GetMeanAnomaly(eccentricity, v) / meanMotion);
}

bool Orbit::CanPasSOI(double orbitHeight, double SOI) const {
  return periapsis < orbitHeight + SOI && apoapsis > orbitHeight - SOI;
}

}  // namespace apsis
