#pragma once

#include "orbit/double3.hpp"

namespace apsis {

class OrbitBody;

// Two-body formulas on which trajectories, closest approaches and transfer windows are built.
// Units: metres, seconds, radians; "mass" is the gravitational parameter mu (m^3/s^2).
// e eccentricity, l semi-latus rectum, v/nu true anomaly, E eccentric anomaly (hyperbolic anomaly
// for e > 1, the parabolic parameter tan(nu/2) for e = 1), M mean anomaly, n mean motion, a
// semi-major axis, arg argument of periapsis.
//
// The mean motion carries the sense of revolution: positive counter-clockwise, negative
// clockwise. Time since periapsis is M/n, true anomalies are signed the same way, and
// GetVelocity multiplies by n. Nothing here allocates.
class Kepler {
 public:
  static constexpr double Tau = 6.283185307179586;
  static constexpr int maxIterations = 50;
  static constexpr double tolerance = 0.00001;

  static double GetSemiLatusRectum(double periapsis, double e);
  static double GetSemiMajorAxis(double periapsis, double e);
  static double GetPeriod(double e, double sma, double mass);
  static double GetMeanMotion(double period, double e, double planetMass, double sma);
  static double GetRadius(double l, double e, double v);
  // In [0, pi]; not a number when the radius is never reached.
  static double GetTrueAnomalyAtRadius(double r, double l, double e);
  static Double3 GetPosition(double r, double v, double arg);
  static double GetTrueAnomaly(double E, double e);
  static double GetEccentricAnomalyFromTrueAnomaly(double v, double e);
  static double GetMeanAnomaly(double e, double v);
  // M for nu in [0, pi], negated when posIn stands counter-clockwise of periapsis, so that
  // periapsis passage time = entry time + M / n for both senses of revolution.
  static double GetMeanAnomaly(double e, double v, Double3 posIn, double arg);
  static double GetEccentricAnomaly(double M, double e);

  // Solvers of Kepler's equation in its three forms. Each keeps the root inside an interval
  // where it must lie and falls back to bisection when a Newton step would leave it, so every
  // solve converges; a not-a-number input gives a not-a-number result.
  static double NewtonElliptical(double M, double e, int count);
  static double NewtonHyperbolic(double M, double e);
  static double NewtonParabolic(double M, double e, int count);

  static Double3 GetVelocity(double a, double r, double n, double E, double v, double e, double arg);

  // Hohmann phase angle between two circular orbits.
  static double GetPhaseAngle(double currentSma, double destinationSma);
  static double GetPhaseAngle(const OrbitBody& departurePlanet, const OrbitBody& destinationBody);
  // Launch direction at the edge of the sphere of influence that leaves on a hyperbola with
  // the given periapsis (a bisection over the angle between radial direction and velocity).
  static double GetEjectionAngle(double escapeVelocity, double targetPeriapsis, double mass, double SOI);
};

}  // namespace apsis
