/*
 * Turns a finished MapFrame into calls on the immediate drawable. It clears the last frame's
 * shapes, then sends discs, lines, meshes, dashes, icons, markers, buttons and labels, all on the
 * plane z = 0. As they share one depth, each call carries an Order value to say what covers what.
 * Sizes multiplied by frame.depth stay the same on screen at any zoom.
 */
#include "map/map_drawing.hpp"

#include <cmath>
#include <span>
#include <vector>

#include "engine/render/immediate_drawable.hpp"
#include "map/element_manager.hpp"

namespace apsis {

namespace {
// Draw orders within the map's sorting layer.
enum Order { kSOI = 0, kAtmosphere = 1, kBodyLines = 2, kBody = 10, kVesselLines = 12, kMeshes = 13, kDotted = 14,
             kIcons = 16, kMarkers = 18, kButtons = 19, kLabels = 20, kButtonText = 21 };

std::vector<engine::Vec3> At(std::span<const Vector2> points, float z) {
  std::vector<engine::Vec3> out;
  out.reserve(points.size());
  for (Vector2 p : points) out.push_back({p.x, p.y, z});
  return out;
}
}  // namespace

void DrawMapFrame(const MapFrame& frame, engine::ImmediateDrawable& d) {
  d.Clear();
  const float z = 0;
  const float unit = frame.depth;  // map units per unit of screen-relative size
  for (const MapFrame::Disc& disc : frame.discs) {
    // A layer that is neither SOI nor Atmosphere is drawn as a body, above the orbit lines.
    int order = disc.layer == MapFrame::Layer::SOI ? kSOI : disc.layer == MapFrame::Layer::Atmosphere ? kAtmosphere : kBody;
    d.Disc({disc.centre.x, disc.centre.y, z}, disc.radius, disc.color, order);
  }
  for (std::size_t i = 0; i < frame.lines.size(); ++i) {
    const MapFrame::Line& line = frame.lines[i];
    std::vector<engine::Vec3> points = At(line.points, z);
    d.Strip(points, line.width, line.startColor, line.endColor, line.loop, kBodyLines);
  }
  for (const MapFrame::Mesh& mesh : frame.outlines) {
    std::vector<engine::Vec3> vertices = At(mesh.vertices, z);
    d.Triangles(vertices, mesh.colors, mesh.triangles, kBody);
  }
  for (const MapFrame::Mesh& mesh : frame.meshes) {
    std::vector<engine::Vec3> vertices = At(mesh.vertices, z);
    d.Triangles(vertices, mesh.colors, mesh.triangles, kMeshes);
  }
  // Dashes keep their screen size: 70 repeats per zoom of length.
  for (const MapFrame::Dotted& dotted : frame.dotted)
    d.Dashed({dotted.from.x, dotted.from.y, z}, {dotted.to.x, dotted.to.y, z}, 0.0048f * unit * 0.4f, dotted.color,
             70 / unit, kDotted);
  for (const MapFrame::Icon& icon : frame.icons) {
    // A dark disc behind the coloured one leaves a rim: size 10 gives radii of 5 and 3.2. The
    // coloured disc uses order 17, which lies free between kIcons and kMarkers.
    d.Disc({icon.position.x, icon.position.y, z}, icon.size * 0.5f, {0, 0, 0, 0.7f}, kIcons);
    d.Disc({icon.position.x, icon.position.y, z}, icon.size * 0.32f, icon.color, kIcons + 1);
  }
  auto ring = [&](Vector2 centre, Color color) {
    std::vector<engine::Vec3> points;
    // The points stand 7.5 degrees apart and stop at 352.5; the loop flag in Strip closes the last
    // gap.
    for (int i = 0; i < 48; ++i) {
      float a = 6.2831853f * i / 48;
      points.push_back({centre.x + std::cos(a) * frame.markerSize, centre.y + std::sin(a) * frame.markerSize, z});
    }
    d.Strip(points, frame.lineWidth * 1.5f, color, color, true, kMarkers);
  };
  if (frame.selectMarker) ring(frame.selectPosition, {0.4f, 0.85f, 1, 1});
  if (frame.targetMarker) ring(frame.targetPosition, {1, 0.6f, 0.2f, 1});
  for (const MapFrame::Button& button : frame.buttons) {
    Vector2 c = button.centre, h = button.halfSize;
    // Corners run bottom left, bottom right, top left, top right. The two triangles share the edge
    // between corners 1 and 2.
    std::vector<engine::Vec3> quad{{c.x - h.x, c.y - h.y, z}, {c.x + h.x, c.y - h.y, z}, {c.x - h.x, c.y + h.y, z},
                                   {c.x + h.x, c.y + h.y, z}};
    std::vector<Color> colors(4, Color{0.08f, 0.1f, 0.14f, 0.85f});
    const int tris[] = {0, 1, 2, 2, 1, 3};
    d.Triangles(quad, colors, tris, kButtons);
  }
  for (const MapFrame::Label& label : frame.labels) {
    // Labels that ElementManager has hidden stay in the list with alpha 0.
    if (label.alpha <= 0) continue;
    // Must match the unit in ElementManager::TextExtent, or labels would be tested for overlap at
    // another size than they are drawn. Font size 16 at depth 300 gives 16 * 0.0009 * 300 = 4.32
    // units.
    float size = label.size * ElementManager::kFontUnit * unit;
    // Text of priority 100 and up is drawn over the buttons at order 21, ahead of ordinary labels
    // at 20.
    d.Text(label.text, {label.position.x, label.position.y, z}, size, {1, 1, 1, label.alpha},
           label.priority >= 100 ? kButtonText : kLabels);
  }
}

}  // namespace apsis
