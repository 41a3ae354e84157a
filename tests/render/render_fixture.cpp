/*
 * Shares one hidden GL window and renderer across a suite, while each test gets a fresh target and
 * camera whose draw lists are rendered and read back as pixels.
 */
#include "render_fixture.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/render/internal/graphics.hpp"
#include "support/gl_window.hpp"

namespace apsis::engine::testing {

void RenderTest::SetUpTestSuite() {
  window = apsis::testing::OpenHiddenGlWindow();
  // Without a window the renderer stays null, and SetUp then skips each test before it can be
  // used.
  if (window) renderer = std::make_unique<Renderer>();
}

void RenderTest::TearDownTestSuite() {
  // The renderer goes first, while the window's GL context still exists.
  renderer.reset();
  window.reset();
}

void RenderTest::SetUp() {
  // The skip returns from this function only, so an overriding SetUp must check IsSkipped() before
  // going on.
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here";
  camera.orthographic = true;
  camera.orthographicSize = 5;
  camera.position = {0, 0, -10};
  camera.pixelWidth = camera.pixelHeight = 200;
  target = RenderTarget::Create(200, 200);
}

void RenderTest::TearDown() {
  // TearDown also runs after a skip, when there is no context to query.
  if (window) {
    EXPECT_EQ(Graphics::TakeError(), 0u) << "a GL call failed during the test";
  }
}

Image RenderTest::Render(DrawList& list, Color clear) {
  target->Bind();
  renderer->Clear(clear);
  // The camera is read here, so tests can move it between calls.
  renderer->Draw(list, camera.ViewProjection());
  return target->ReadPixels(3);
}

void RenderTest::Save(const Image& image, const std::string& name) {
  const char* dir = std::getenv("APSIS_BUILD_DIR");
  std::filesystem::path out = std::filesystem::path(dir ? dir : APSIS_BINARY_DIR) / "render_tests";
  std::filesystem::create_directories(out);
  WritePng(out / ("render_" + name + ".png"), image);
}

void RenderTest::ExpectPixel(const Image& image, int x, int y, int r, int g, int b, int tolerance) {
  const uint8_t* p = image.At(x, y);
  EXPECT_NEAR(p[0], r, tolerance) << "red at " << x << "," << y;
  EXPECT_NEAR(p[1], g, tolerance) << "green at " << x << "," << y;
  EXPECT_NEAR(p[2], b, tolerance) << "blue at " << x << "," << y;
}

}  // namespace apsis::engine::testing
