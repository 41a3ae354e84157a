#pragma once
// Where and when to leave for a targeted body: the pair of bodies is classified, the body marker
// is an arc on the departure body's orbit ring that moves with the target, the orbit marker a
// band on the vessel's own orbit at the ejection point. Pure geometry; the map builds the meshes.
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "orbit/double3.hpp"
#include "orbit/orbit.hpp"

namespace apsis {

class TransferWindow {
 public:
  enum class TransferType { None = 0, ToSatellite = 1, ToNeighbour = 2, ToParent = 3 };

  struct Data {
    TransferType transferType = TransferType::None;
    const OrbitBody* departure = nullptr;
    const OrbitBody* target = nullptr;
    const OrbitBody* firstNeighbour = nullptr;   // ToNeighbour: the sibling the transfer leaves
    const OrbitBody* secondNeighbour = nullptr;  // ToNeighbour: the sibling it reaches
    double phaseAngle = std::numeric_limits<double>::quiet_NaN();

    Data() = default;
    Data(TransferType type, const OrbitBody* departure, const OrbitBody* target, const OrbitBody* first,
         const OrbitBody* second);
    static Data Empty() { return {}; }
    static Data GetTransferType(const OrbitBody* departure, const OrbitBody* target);
  };

  static constexpr int kMarkerSteps = 21;
  // Outer and inner vertex of each step, in map units around the departure body.
  using OrbitMarker = std::array<Vector3, 2 * kMarkerSteps>;

  // Body marker, ToNeighbour only: its rotation about z in radians (the target's angle now plus
  // the phase angle; the window opens when the first neighbour reaches the arc).
  static std::optional<double> PlanetMarkerAngle(const Data& data, double globalTime);
  // The arc's scale (x, y): the first neighbour's orbit radius in map units, y negative (the arc
  // mirrored) for a transfer outward.
  static Vector2 PlanetMarkerScale(const Data& data);
  // Alpha of the body marker at a zoom (m).
  static float TransferWindowAlpha(const Data& data, double zoom);

  // The ejection direction (radians from +x) on `orbits`' first segment, or none.
  // `targetSurfaceHeight` is the target's radius plus its atmosphere's height (ToParent).
  static std::optional<float> EjectionAngle(std::vector<Orbit>& orbits, const Data& data, double globalTime,
                                            double targetSurfaceHeight);
  // The band's vertices at the ejection angle, or none when it would lie outside the sphere of
  // influence or beyond 1.35 periapses.
  static std::optional<OrbitMarker> GenerateOrbitMarker(float ejectionAngle, const Orbit& orbit);
};

}  // namespace apsis
