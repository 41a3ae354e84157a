#include "orbit/kepler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "orbit/orbit_body.hpp"

namespace apsis {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The solvers go on past the residual tolerance until the root is found to about the precision
// of a double: at high eccentricity a residual of 1e-5 still allows a visible jump along the
// orbit. The hyperbolic and parabolic solvers stop once a Newton step is this small (relative
// to the anomaly) and take it; the elliptic one once the predicted error of its next step is
// below kErrorConverged.
constexpr double kStepConverged = 1e-12;
constexpr double kErrorConverged = 1e-14;

double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Hyperbolic anomaly of a true anomaly; equal to ln(x + sqrt(x^2 - 1)) * sign(nu) with
// x = (cos nu + e) / (1 + e cos nu), written so that it keeps its precision near periapsis.
double HyperbolicAnomaly(double v, double e) {
  return 2 * std::atanh(std::tan(v / 2) * std::sqrt((e - 1) / (e + 1)));
}

double EllipticAnomaly(double v, double e) { return 2 * std::atan(std::tan(v / 2) / std::sqrt((1 + e) / (1 - e))); }

}  // namespace

double Kepler::GetSemiLatusRectum(double p, double e) {
  if (e == 0) return p;
  if (e == 1) return 2 * p;
  if (e < 1) return p * (1 - e * e) / (1 - e);
  return p * (e * e - 1) / (e - 1);
}

double Kepler::GetSemiMajorAxis(double p, double e) {
  if (e > 1) return -p / (e - 1);
  if (e < 1) return p / (1 - e);
  return std::numeric_limits<double>::infinity();
}

double Kepler::GetPeriod(double, double sma, double mass) { return Tau * std::sqrt(sma * sma * sma / mass); }

double Kepler::GetMeanMotion(double period, double e, double planetMass, double sma) {
  if (e < 1) return Tau / period;
  return std::sqrt(planetMass / ((-sma) * (-sma) * (-sma)));
}

double Kepler::GetRadius(double l, double e, double v) { return l / (1 + e * std::cos(v)); }

double Kepler::GetTrueAnomalyAtRadius(double r, double l, double e) { return std::acos((l / r - 1) / e); }

Double3 Kepler::GetPosition(double r, double v, double arg) {
  return {r * std::cos(v + arg), r * std::sin(v + arg), 0};
}

double Kepler::GetTrueAnomaly(double E, double e) {
  if (std::isnan(e)) return E;
  if (e < 1) return 2 * std::atan2(std::sqrt(1 + e) * std::sin(E / 2), std::sqrt(1 - e) * std::cos(E / 2));
  if (e > 1) return 2 * std::atan2(std::sqrt(e + 1) * std::sinh(E / 2), std::sqrt(e - 1) * std::cosh(E / 2));
  return 2 * std::atan(E);
}

double Kepler::GetEccentricAnomalyFromTrueAnomaly(double v, double e) {
  if (e < 1) return EllipticAnomaly(v, e);
  // The parabolic parameter is tan(nu/2), the inverse of GetTrueAnomaly's 2 atan(E).
  if (e == 1) return std::tan(v / 2);
  if (e > 1) return HyperbolicAnomaly(v, e);
  return 0;
}

double Kepler::GetMeanAnomaly(double e, double v) {
  if (e < 1) {
    double E = EllipticAnomaly(v, e);
    return E - e * std::sin(E);
  }
  if (e == 1) {  // Barker's equation
    double D = std::tan(v / 2);
    return D + D * D * D / 3;
  }
  double H = HyperbolicAnomaly(v, e);
  return e * std::sinh(H) - H;
}

double Kepler::GetMeanAnomaly(double e, double v, Double3 posIn, double arg) {
  double M = 0;
  if (!std::isnan(e)) M = std::fabs(GetMeanAnomaly(e, v));  // callers pass nu in [0, pi]
  double phi = std::atan2(posIn.y, posIn.x) - arg;
  if (phi > kPi) phi -= Tau;
  else if (phi < -kPi) phi += Tau;
  return phi > 0 ? -M : M;
}

double Kepler::GetEccentricAnomaly(double M, double e) {
  if (std::isnan(e)) return M;
  if (e < 1) return NewtonElliptical(M, e, 1);
  if (e > 1) return NewtonHyperbolic(M, e);
  return NewtonParabolic(M, e, 1);
}

double Kepler::NewtonElliptical(double M, double e, int count) {
  if (e == 0) return M;  // the guess E = M solves the equation exactly
  if (!(e > 0 && e < 1) || !std::isfinite(M)) return kNaN;
  // Solve for the mean anomaly brought into [-pi, pi] and add the whole turns back, so the
  // result keeps counting revolutions like M does.
  double turns = std::nearbyint(M * (1 / Tau));
  double Mr = std::clamp(M - turns * Tau, -kPi, kPi);
  // E - M = e sin E, and sin E has the sign of M on [-pi, pi]: the root lies in this interval.
  double lo = Mr >= 0 ? Mr : std::max(Mr - e, -kPi);
  double hi = Mr >= 0 ? std::min(Mr + e, kPi) : Mr;
  double E = std::clamp(Mr + 0.85 * e * (Mr >= 0 ? 1 : -1), lo, hi);
  int budget = maxIterations * std::max(count, 1);
  for (int i = 0; i < budget; ++i) {
    double s = std::sin(E), c = std::cos(E);
    double f = E - e * s - Mr;
    if (f == 0) break;
    if (f > 0) hi = E;
    else lo = E;
    // f' = 1 - e cos E > 0, f'' = e sin E, f''' = e cos E. The tests below are the predicted
    // errors after a Newton step, f''/2f' (f/f')^2, and after a Halley step,
    // (f''^2/4f'^2 - f'''/6f') (f/f')^3, multiplied out to spare divisions. Once one is
    // negligible, that step is taken without another evaluation.
    double d1 = 1 - e * c, d2 = e * s, f2 = f * f, d1d1 = d1 * d1;
    if (f2 <= 1e-12 * d1d1 && 0.5 * std::fabs(d2) * f2 <= kErrorConverged * d1d1 * d1) {
      E -= f / d1;
      break;
    }
    double next = E - 2 * f * d1 / (2 * d1d1 - f * d2);  // Halley's step, third order
    bool inside = next > lo && next < hi;
    double halleyError = std::fabs(0.25 * d2 * d2 - e * c * d1 / 6) * std::fabs(f2 * f);
    if (inside && f2 <= 1e-4 * d1d1 && halleyError <= kErrorConverged * d1d1 * d1d1 * d1) {
      E = next;
      break;
    }
    if (!inside) next = 0.5 * (lo + hi);  // bisection keeps the root enclosed
    if (next == E) break;
    E = next;
  }
  return E + turns * Tau;
}

double Kepler::NewtonHyperbolic(double M, double e) {
  if (!(e > 1) || std::isnan(M)) return kNaN;
  // e sinh H - H is odd: solve for |M|. From (e - 1) sinh H <= e sinh H - H <= e sinh H the
  // root lies in [asinh(|M| / e), asinh(|M| / (e - 1))].
  double m = std::fabs(M);
  if (m == 0) return 0;
  double lo = std::asinh(m / e), hi = std::asinh(m / (e - 1));
  double H = std::clamp(std::log(2 * m / e + 1.8), lo, hi);
  for (int i = 0; i < maxIterations * 20; ++i) {
    double f = e * std::sinh(H) - H - m;
    if (f == 0) break;
    if (f > 0) hi = H;
    else lo = H;
    double step = f / (e * std::cosh(H) - 1);
    double next = H - step;
    if (std::fabs(step) <= kStepConverged * std::max(1.0, H)) {
      H = next;
      break;
    }
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (next == H) break;
    H = next;
  }
  return M < 0 ? -H : H;
}

double Kepler::NewtonParabolic(double M, double, int count) {
  if (std::isnan(M)) return kNaN;
  // D + D^3/3 is odd and convex for D > 0, with the root below both |M| and cbrt(3 |M|):
  // Newton from that bound descends onto the root without overshooting, in a handful of steps
  // even for the large values reached far out on the trajectory.
  double m = std::fabs(M);
  if (m == 0) return 0;
  double lo = 0, hi = std::min(m, std::cbrt(3 * m));
  double D = hi;
  int budget = maxIterations * std::max(count, 1);
  for (int i = 0; i < budget; ++i) {
    double f = D + D * D * D / 3 - m;
    if (f == 0) break;
    if (f > 0) hi = D;
    else lo = D;
    double step = f / (D * D + 1);
    double next = D - step;
    if (std::fabs(step) <= kStepConverged * std::max(1.0, D)) {
      D = next;
      break;
    }
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (next == D) break;
    D = next;
  }
  return M < 0 ? -D : D;
}

Double3 Kepler::GetVelocity(double a, double r, double n, double E, double v, double e, double arg) {
  Double3 direction;
  double scale;
  if (e < 1) {
    direction = {-std::sin(E), std::sqrt(1 - e * e) * std::cos(E), 0};
    scale = a * a * n / r;
  } else if (e > 1) {
    direction = {-std::sinh(E), std::sqrt(e * e - 1) * std::cosh(E), 0};
    scale = a * a * n / r;
  } else {
    // Parabola: a is infinite, so the speed sqrt(2 mu / r) comes from the mean motion
    // n = 2 sqrt(mu / l^3) with l = r (1 + cos nu); its sign gives the sense of revolution.
    direction = Double3(-std::sin(v) / (std::cos(v) + 1), 1, 0).normalized2d();
    double l = r * (1 + std::cos(v));
    scale = n * std::sqrt(l * l * l / (2 * r));
  }
  Double3 w = direction * scale;
  double c = std::cos(arg), s = std::sin(arg);
  return {w.x * c - w.y * s, w.x * s + w.y * c, 0};
}

double Kepler::GetPhaseAngle(double currentSma, double destinationSma) {
  double mid = (currentSma + destinationSma) * 0.5;
  return kPi - kPi / std::sqrt(destinationSma * destinationSma * destinationSma / (mid * mid * mid));
}

double Kepler::GetPhaseAngle(const OrbitBody& departurePlanet, const OrbitBody& destinationBody) {
  return GetPhaseAngle(departurePlanet.OrbitHeight(), destinationBody.OrbitHeight());
}

double Kepler::GetEjectionAngle(double escapeVelocity, double targetPeriapsis, double mass, double SOI) {
  Double3 p(SOI, 0);
  double angle = kPi / 4, step = kPi / 8;
  for (int evaluation = 1;; ++evaluation) {
    Double3 w = Double3(std::cos(angle), std::sin(angle)) * escapeVelocity;
    Double3 ecc = Double3::Cross(w, Double3::Cross2d(p, w)) / mass - p.normalized2d();
    if (evaluation == 16) return angle - std::atan2(ecc.y, ecc.x);
    double sma = -mass / ((w.sqrMagnitude2d() / 2 - mass / p.magnitude2d()) * 2);
    double periapsis = (1 - ecc.magnitude2d()) * sma;
    angle -= step * Sign(periapsis - targetPeriapsis);
    step /= 2;
  }
}

}  // namespace apsis
