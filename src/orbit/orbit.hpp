#pragma once

#include <limits>
#include <vector>

#include "orbit/double3.hpp"
#include "orbit/orbit_body.hpp"

namespace apsis {

// One conic trajectory segment around one body, valid from timeIn to orbitEndTime. A vessel on
// rails holds a chain of at most three; the first is the current one. Times are global game
// times in seconds; positions and velocities are relative to the segment's body.
class Orbit {
 public:
  enum class Type { Eternal = 0, Encounter = 1, Escape = 2 };

  // A time window in which the trajectory lies within a satellite's band (orbit height plus or
  // minus its sphere of influence) and may enter its sphere of influence.
  struct Pass {
    double startTime = 0;
    double endTime = 0;
    OrbitBody* passPlanet = nullptr;
  };

  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  OrbitBody* planet = nullptr;
  OrbitBody* nextPlanet = nullptr;
  Type orbitType = Type::Eternal;
  double timeIn = 0;
  double orbitEndTime = kInfinity;
  double endTrueAnomaly = 0;
  double stopTimeWarpTime = kInfinity;
  double calculatePassesTime = kInfinity;
  double semiMajorAxis = 0;
  double semiLatusRectum = 0;
  double argumentOfPeriapsis = 0;
  double meanMotion = 0;
  double periapsis = 0;
  double apoapsis = 0;
  double eccentricity = 0;
  double _period = 0;
  double periapsisPassageTime = 0;
  double trueAnomalyOut = 0;
  double eccentricAnomnalyOut = 0;
  Double3 posOut;
  Double3 velOut;
  double lastCalculationTime = -1;
  // False when the conic does not give back, at timeIn, the state it was built from (a nearly
  // radial path beyond the reach of double precision): such a segment is never put in a chain.
  bool sound = true;

  // A full segment from the state (relative to planet) at global time timeIn. lastPlanet is the
  // body just left when the segment starts by escaping from it, else null.
  Orbit(Double3 posIn, Double3 velIn, double timeIn, OrbitBody* planet, OrbitBody* lastPlanet);
  // The shape only (no times, passes or end), for milestone checks; meanMotion then holds the
  // specific angular momentum.
  Orbit(Double3 posIn, Double3 velIn, OrbitBody* planet);

  // A new chain starting at globalTime; empty for a degenerate state vector.
  static std::vector<Orbit> CalculateOrbits(Double3 posIn, Double3 velIn, OrbitBody* initialPlanet, double globalTime);
  // Extends a chain to at most three segments.
  static std::vector<Orbit> CalculateOrbits(std::vector<Orbit> orbits);

  // Continues the encounter search of an Eternal segment by one window up to
  // globalTime + 0.995 periods; true when an encounter was found.
  bool UpdatePass(double globalTime);

  Double3 GetPosOut(double t);
  Double3 GetVelOut(double t);
  double GetTrueAnomalyOut(double t);
  double GetEccentricAnomalyOut(double t);
  void UpdateDynamicVariables(double newTime);

  double GetLastTrueAnomalyPassageTime(double referenceTime, double trueAnomaly) const;
  double GetNextTrueAnomalyPassageTime(double referenceTime, double trueAnomaly) const;
  double GetStopTimeWarpTime() const;
  std::vector<Vector3> GenerateOrbitLinePoints(double fromTrueAnomaly, double toTrueAnomaly, int resolution) const;
  // Time from periapsis to the radius `height`.
  double GetPassAnomaly(double height) const;
  bool CanPasSOI(double orbitHeight, double SOI) const;

 private:
  void GetOrbitType(double timeIn, OrbitBody* lastPlanet);
  void CreatePasses(std::vector<Pass>& passes, bool isEscape, double cutStart, double cutEnd, OrbitBody* satellite) const;
  void CreatePass(std::vector<Pass>& passes, double start, double end, double cutStart, double cutEnd, OrbitBody* satellite) const;
  bool ProcessPasses(std::vector<Pass>& passes);
  struct PassResult;
  PassResult ProcessPasss(const Pass& pass);
};

}  // namespace apsis
