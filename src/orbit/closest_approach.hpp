#pragma once
// Where a trajectory comes closest to a target: a celestial body (the crossings of its orbit
// circle, or the nearest apsis) or another vessel on a closed orbit around the same body. Pure
// functions; the map draws the result as a labelled dotted line.
#include <vector>

#include "orbit/double3.hpp"
#include "orbit/orbit.hpp"

namespace apsis {

class ClosestApproach {
 public:
  // Positions are relative to `body`, the centre both sides orbit, at global time `time`.
  struct Approach {
    bool found = false;
    OrbitBody* body = nullptr;
    Double3 posA, posB;  // the trajectory's and the target's position at that moment
    double time = 0;
    double distance = 0;
  };

  // Body target: walks the chain; nothing when the chain enters the target's sphere of
  // influence, or when no segment orbits the target's parent.
  static Approach ClosestApproachPlanet(std::vector<Orbit>& orbits, const OrbitBody* targetPlanet, double globalTime);
  static Approach CalculateClosestApproachPlanet(Orbit& orbit, const OrbitBody& targetPlanet, double globalTime);
  // True anomalies at which the segment meets the target's orbit circle, or the apsis nearest to
  // it when the segment stays within 65 % of its radius, or none. Always numbers.
  static std::vector<double> GetCrossTrueAnomalys(const Orbit& orbit, const OrbitBody& targetPlanet);

  // Vessel target: `targetOrbit` is the target's first segment (or null); only closed segments
  // around the same body give an approach.
  static Approach ClosestApproachVessel(std::vector<Orbit>& orbits, Orbit* targetOrbit, double globalTime);
  static Approach CalculateClosestApproachVessel(Orbit& orbitA, Orbit& orbitB, double time);
  // The global direction g (from +x) at which, when `first` passes it next, `other` stands
  // nearest: eight coarse samples, then maxIterations halvings of the step.
  static double GetIntersectTrueAnomalyGlobal(Orbit& first, Orbit& other, double time, int maxIterations);
  // Squared distance between `first` at its next passage through direction g and `other` then.
  static double GetDistanceSqrtAtHeight(Orbit& first, Orbit& other, double time, double globalTrueAnomaly);

 private:
  static double NextPassageThroughDirection(const Orbit& orbit, double time, double globalTrueAnomaly);
};

}  // namespace apsis
