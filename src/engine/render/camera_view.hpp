#pragma once
// What a camera sees: position (z < 0, looking along +z), rotation about z, perspective with a
// vertical field of view or orthographic with a half height. Screen positions are pixels with
// y up from the bottom left; "depth" is the distance in front of the camera along +z.
#include "engine/math.hpp"

namespace apsis::engine {

// What a camera can see at a world depth z, as an axis-aligned box in world x and y: centre plus or
// minus the half extents, times the distance in front of the eye for a perspective camera. For
// culling: conservative, and free of square roots per test.
struct ViewBounds {
  float x = 0, y = 0, eyeZ = 0;
  float halfWidth = 0, halfHeight = 0;  // orthographic: world units; perspective: per unit of depth
  bool perspective = false;

  // Whether the box centre (cx, cy) plus or minus (ex, ey) at depth z may show.
  bool Overlaps(float cx, float cy, float ex, float ey, float z) const {
    float s = 1;
    if (perspective) s = z > eyeZ ? z - eyeZ : 0;
    const float dx = cx - x, dy = cy - y;
    return (dx < 0 ? -dx : dx) <= halfWidth * s + ex && (dy < 0 ? -dy : dy) <= halfHeight * s + ey;
  }
};

struct CameraView {
  Vec3 position{0, 0, -10};
  float rotation = 0;  // degrees, counter-clockwise
  bool orthographic = false;
  float fieldOfView = 60;       // vertical, degrees
  float orthographicSize = 5;   // half of the visible height, world units
  float nearClip = 0.3f;
  float farClip = 1000;
  int pixelWidth = 1;
  int pixelHeight = 1;

  float Aspect() const { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.0f; }
  Mat4 View() const;
  Mat4 Projection() const;
  Mat4 ViewProjection() const { return Projection() * View(); }
  // screen = (x pixels, y pixels, depth).
  Vec3 ScreenToWorld(Vec3 screen) const;
  // Gives (x pixels, y pixels, depth).
  Vec3 WorldToScreen(Vec3 world) const;
  // A turned camera's box holds the circle around its view.
  ViewBounds Bounds() const;
};

}  // namespace apsis::engine
