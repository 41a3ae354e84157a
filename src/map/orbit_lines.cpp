/*
 * Turns trajectory segments into solid lines, dotted lines and labels for the map. DrawOrbitLines
 * walks the segments in order and asks DrawOrbitStats for the apsis markers, each of which
 * DrawCounter adds as a dotted line with a label. Geometry is worked out in metres around the
 * orbited body, then divided by the map scale and shifted to that body's node. Evaluating an orbit
 * at a time changes its cached state, so the segments are passed non-const.
 */
#include "map/orbit_lines.hpp"

#include <cmath>

#include "core/localization_manager.hpp"
#include "flight/display/readouts.hpp"
#include "orbit/kepler.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
constexpr double kMapScale = 10000;
constexpr double kPi = 3.14159265358979323846;
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
// Unchecked downcast: each orbit passed in must have a Planet as its body.
const Planet* BodyOf(const Orbit& orbit) { return static_cast<const Planet*>(orbit.planet); }
Color White(float alpha) { return {1, 1, 1, alpha}; }
}  // namespace

const std::vector<Vector2>& OrbitLines::EllipsePoints() {
  static const std::vector<Vector2> points = [] {
    std::vector<Vector2> p;
    for (int i = 0; i < kEllipsePoints; ++i) {
      // The last point stands at 357.75 degrees and the first is not repeated, so the line needs
      // its loop flag to close.
      double E = Kepler::Tau * i / kEllipsePoints;
      p.push_back({std::cos(E), std::sin(E)});
    }
    return p;
  }();
  return points;
}

void OrbitLines::DrawCounter(Context& c, Double3 posA, Double3 posB, Color color, const Planet* body,
                             const std::string& name, int priority, double extraDistance) {
  double d = (posA - posB).magnitude2d();
  Vector2 node = c.nodePosition(body);
  Vector2 a = node + (posA / kMapScale).toVector2();
  Vector2 b = node + (posB / kMapScale).toVector2();
  // Zero at 8 % of the zoom and 1 at 10 %: with zoom 1,000,000, a total of 90,000 gives (1.125 -
  // 1) * 4 = 0.5. The value is not clamped, and the dotted line is added whatever it is.
  float alpha = static_cast<float>(((d + extraDistance) / c.zoom / 0.08 - 1) * 4);
  // The height's unit in the player's language, as on the flight display.
  c.labels.DrawTextElement(Tr(name + RoundUI(d)), 45, alpha, priority, (a + b) * 0.5f);
  c.frame.dotted.push_back({a, b, color});
}

void OrbitLines::DrawOrbitStats(Context& c, bool showPeri, bool showApo, const Orbit& orbit) {
  const Planet* body = BodyOf(orbit);
  double radius = body->Radius(), arg = orbit.argumentOfPeriapsis;
  // A periapsis at or below the surface has no height to mark.
  if (showPeri && orbit.periapsis > radius)
    DrawCounter(c, Kepler::GetPosition(radius, 0, arg), Kepler::GetPosition(orbit.periapsis, 0, arg), White(1), body,
                "Periapsis\n", 0, 0.15 * orbit.periapsis);
  if (showApo && std::isfinite(orbit.apoapsis)) {
    double v = static_cast<float>(kPi);
    DrawCounter(c, Kepler::GetPosition(radius, v, arg), Kepler::GetPosition(orbit.apoapsis, v, arg), White(1), body,
                "Apoapsis\n", 0, 0.15 * orbit.apoapsis);
  }
}

void OrbitLines::DrawOrbitLines(Context& c, std::vector<Orbit>& orbits) {
  const float width = static_cast<float>(c.zoom * 0.004 / kMapScale);
  for (std::size_t i = 0; i < orbits.size() && i < 3; ++i) {
    Orbit& orbit = orbits[i];
    double e = orbit.eccentricity;
    if (e > 0.9999999 && e <= 1) continue;
    const Planet* body = BodyOf(orbit);
    Vector2 node = c.nodePosition(body);
    float level = c.levelAlpha(body);
    MapFrame::Line line;
    line.width = width;
    line.endColor = White(0.2f * level);

    if (orbit.orbitType == Orbit::Type::Eternal) {
      DrawOrbitStats(c, true, true, orbit);
      double a = orbit.semiMajorAxis, arg = orbit.argumentOfPeriapsis;
      if (!(a > 0 && std::isfinite(a))) continue;  // only a closed conic has an ellipse
      double b = 1 - e * e > 0 ? a * std::sqrt(1 - e * e) : 0;
      double sense = Sign(orbit.meanMotion);
      // The line starts at periapsis, or at the entry point after an escape from a satellite.
      double start = 0;
      // The minus and the sense cancel against those in y below, so the first point lands exactly
      // on the entry anomaly.
      if (i > 0 && orbits[i - 1].orbitType == Orbit::Type::Escape)
        start = -orbit.GetEccentricAnomalyOut(orbits[i - 1].orbitEndTime) * sense;
      // The focus is the origin, so the centre lies opposite periapsis: apsides 4 and 16 put it 6
      // away.
      Double3 centre = Double3(std::cos(arg), std::sin(arg)) * ((orbit.periapsis - orbit.apoapsis) / 2);
      double ca = std::cos(arg), sa = std::sin(arg);
      for (Vector2 unit : EllipsePoints()) {
        // Turning the unit point by the start anomaly first keeps the points evenly spread.
        double cu = std::cos(start), su = std::sin(start);
        double ux = unit.x * cu - unit.y * su, uy = unit.x * su + unit.y * cu;
        // The flipped sign makes the points run against the direction of travel, so the line fades
        // backwards along the path.
        double x = a * ux, y = -b * sense * uy;
        Double3 p = centre + Double3(x * ca - y * sa, x * sa + y * ca);
        line.points.push_back(node + (p / kMapScale).toVector2());
      }
      line.loop = true;
      line.startColor = White(0.2f * level);
      line.endColor = White(0.1f * level);  // the bright start marks where the line begins
    } else {
      std::vector<Vector3> points;
      if (orbit.orbitType == Orbit::Type::Escape) {
        DrawOrbitStats(c, true, false, orbit);
        points = orbit.GenerateOrbitLinePoints(-orbit.endTrueAnomaly, orbit.endTrueAnomaly, kArcResolution);
        line.startColor = White(0.05f * level);
      } else {
        double ref = std::max(c.globalTime, orbit.timeIn);
        // Marks an apsis only if it is still ahead and is reached before the segment ends.
        auto within = [&](double anomaly) {
          double next = orbit.GetLastTrueAnomalyPassageTime(ref, anomaly) + orbit._period;
          return next > ref && next < orbit.orbitEndTime;
        };
        DrawOrbitStats(c, within(0), within(static_cast<float>(kPi)), orbit);
        double from = orbit.GetTrueAnomalyOut(ref);
        // Both anomalies lie within two pi of zero, so two extra turns force the span into the
        // direction of travel before it is reduced modulo one turn. Counter-clockwise from 2 to
        // -2, -4 becomes 8.57 and then 2.28, rather than running back through periapsis.
        points = orbit.GenerateOrbitLinePoints(from, orbit.endTrueAnomaly + Sign(orbit.meanMotion) * 12.566371f,
                                               kArcResolution);
        line.startColor = White((i == 0 ? 0.05f : 0.2f) * level);
      }
      for (Vector3 p : points) line.points.push_back(node + Vector2(p.x / kMapScale, p.y / kMapScale));
    }
    if (line.points.size() >= 2) c.frame.lines.push_back(std::move(line));
  }
}

}  // namespace apsis
