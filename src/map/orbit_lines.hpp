#pragma once
// A vessel's trajectory on the map, segment by segment: a closed orbit as an ellipse, an escape
// or encounter as a sampled arc, each with its apsides marked by a dotted line from the surface
// and a labelled altitude; and the labelled dotted distance marker (apsides, closest approach).
#include <functional>
#include <string>
#include <vector>

#include "map/element_manager.hpp"
#include "map/map_frame.hpp"
#include "orbit/orbit.hpp"

namespace apsis {

class Planet;

class OrbitLines {
 public:
  static constexpr int kEllipsePoints = 160;
  static constexpr int kArcResolution = 200;

  struct Context {
    MapFrame& frame;
    ElementManager& labels;
    double zoom = 0;
    double globalTime = 0;
    // A body's map node around the camera, map units.
    std::function<Vector2(const Planet*)> nodePosition;
    // The alpha of the orbit-line level a body's depth is drawn with.
    std::function<float(const Planet*)> levelAlpha;
  };

  // Draws up to three segments; an empty trajectory draws nothing.
  static void DrawOrbitLines(Context& context, std::vector<Orbit>& orbits);
  static void DrawOrbitStats(Context& context, bool showPeri, bool showApo, const Orbit& orbit);
  // A dotted line between two points (metres around `body`) with the label name + distance at
  // its middle (the distance as the flight display writes it); the label shows once the marker is longer than 8 % of the zoom.
  static void DrawCounter(Context& context, Double3 posA, Double3 posB, Color color, const Planet* body,
                          const std::string& name, int priority, double extraDistance);
  // Unit directions of the closed-orbit line, starting at periapsis.
  static const std::vector<Vector2>& EllipsePoints();
};

}  // namespace apsis
