#pragma once
// One frame of the map as plain geometry, in map units (metres / 10000) around the camera, which
// stands at the origin looking along +z. Built every frame and drawn by the map's drawable; tests
// read it directly.
#include <string>
#include <vector>

#include "orbit/double3.hpp"

namespace apsis {

struct MapFrame {
  enum class Layer { SOI = 0, Atmosphere = 1, Line = 2, Body = 10, Marker = 20 };

  struct Disc {  // filled circle (bodies, atmospheres, spheres of influence)
    Vector2 centre;
    float radius = 0;
    Color color;
    Layer layer = Layer::Body;
  };
  struct Line {  // strip, colour fading from start to end
    std::vector<Vector2> points;
    Color startColor, endColor;
    float width = 0;
    bool loop = false;
  };
  struct Dotted {  // a one-frame dotted marker
    Vector2 from, to;
    Color color;
  };
  struct Label {
    std::string text;
    Vector2 position;
    float size = 0;  // font size
    float alpha = 1;
    int priority = 0;
    Vector2 extent;  // world half-size used for overlap
  };
  struct Mesh {  // triangle list (transfer-window markers)
    std::vector<Vector2> vertices;
    std::vector<Color> colors;
    std::vector<int> triangles;
  };
  struct Icon {
    Vector2 position;
    float size = 0;
    Color color;
    bool main = false;
  };
  struct Button {
    int action = 0;  // MapView::Action
    std::string text;
    Vector2 centre, halfSize;
  };

  double zoom = 0;   // metres: the camera's distance
  float depth = 0;   // map units in front of the camera
  float lineWidth = 0;
  std::vector<Disc> discs;
  std::vector<Line> lines;
  std::vector<Dotted> dotted;
  std::vector<Label> labels;
  std::vector<Mesh> meshes;    // transfer-window markers
  std::vector<Mesh> outlines;  // bodies with terrain, in their map colour
  std::vector<Icon> icons;
  std::vector<Button> buttons;
  bool selectMarker = false, targetMarker = false;
  Vector2 selectPosition, targetPosition;
  float markerSize = 0;

  void Clear() {
    discs.clear();
    lines.clear();
    dotted.clear();
    labels.clear();
    meshes.clear();
    outlines.clear();
    icons.clear();
    buttons.clear();
    selectMarker = targetMarker = false;
  }
};

}  // namespace apsis
