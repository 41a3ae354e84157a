#pragma once
// Offscreen GL for render tests: one hidden window per test binary, a 200x200 target seen by an
// orthographic camera 10 units high (20 pixels per unit, origin at the centre).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/camera_view.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/internal/renderer.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/window.hpp"

namespace apsis::engine::testing {

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Draws the list into the target and reads it back (RGB).
  Image Render(DrawList& list, Color clear = {0, 0, 0, 1});
  // Keeps the picture in the build folder as render_<name>.png for people to look at.
  static void Save(const Image& image, const std::string& name);
  static void ExpectPixel(const Image& image, int x, int y, int r, int g, int b, int tolerance = 8);

  CameraView camera;
  std::shared_ptr<RenderTarget> target;
  static inline std::unique_ptr<Window> window;
  static inline std::unique_ptr<Renderer> renderer;
};

}  // namespace apsis::engine::testing
