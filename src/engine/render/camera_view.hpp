#pragma once
// What a camera sees: position (z < 0, looking along +z), rotation about z, perspective with a
// vertical field of view or orthographic with a half height. Screen positions are pixels with
// y up from the bottom left; "depth" is the distance in front of the camera along +z.
#include "engine/math.hpp"

namespace apsis::engine {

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
};

}  // namespace apsis::engine
