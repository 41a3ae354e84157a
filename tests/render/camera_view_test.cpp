#include "engine/render/camera_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace apsis::engine {
namespace {

TEST(CameraView, ScreenWorldRoundTripsAtRotationsAndDepths) {
  for (bool ortho : {false, true})
    for (float rotation : {0.0f, 37.0f, 90.0f, -135.0f, 270.0f})
      for (float depth : {0.5f, 10.0f, 2500.0f}) {
        CameraView c;
        c.orthographic = ortho;
        c.position = {12.5f, -3, -depth};
        c.rotation = rotation;
        c.fieldOfView = 50;
        c.pixelWidth = 720;
        c.pixelHeight = 1280;
        for (Vec2 px : {Vec2{0, 0}, Vec2{360, 640}, Vec2{700, 20}, Vec2{13, 1279}}) {
          const Vec3 world = c.ScreenToWorld({px.x, px.y, depth});
          EXPECT_NEAR(world.z, 0, 1e-3f);
          const Vec3 back = c.WorldToScreen(world);
          EXPECT_NEAR(back.x, px.x, 0.05f) << rotation << " " << depth;
          EXPECT_NEAR(back.y, px.y, 0.05f) << rotation << " " << depth;
          EXPECT_NEAR(back.z, depth, 1e-3f * depth);
          // The GL projection puts the world point at the same pixel.
          const Vec4 clip = c.ViewProjection().Apply({world.x, world.y, world.z, 1});
          EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 720, px.x, 0.1f);
          EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1280, px.y, 0.1f);
        }
      }
}

TEST(CameraView, ScreenToWorldMatchesTheFieldOfViewAndRotation) {
  CameraView c;
  c.position = {0, 0, -10};
  c.fieldOfView = 90;  // half height at depth d is d
  c.pixelWidth = 200;
  c.pixelHeight = 100;
  const Vec3 top = c.ScreenToWorld({100, 100, 10});
  EXPECT_NEAR(top.x, 0, 1e-4f);
  EXPECT_NEAR(top.y, 10, 1e-4f);
  const Vec3 right = c.ScreenToWorld({200, 50, 10});
  EXPECT_NEAR(right.x, 20, 1e-4f);
  // Turned a quarter counter-clockwise, the screen's top points to world -x.
  c.rotation = 90;
  const Vec3 turned = c.ScreenToWorld({100, 100, 10});
  EXPECT_NEAR(turned.x, -10, 1e-4f);
  EXPECT_NEAR(turned.y, 0, 1e-4f);
  // The centre at depth -z is the camera's own x, y on the z = 0 plane.
  c.position = {5, 7, -30};
  const Vec3 centre = c.ScreenToWorld({100, 50, 30});
  EXPECT_NEAR(centre.x, 5, 1e-4f);
  EXPECT_NEAR(centre.y, 7, 1e-4f);
  EXPECT_NEAR(centre.z, 0, 1e-4f);
}

}  // namespace
}  // namespace apsis::engine
