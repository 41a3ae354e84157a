// Preview pictures of stored designs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/boot_engine.hpp"
#include "buildscene/build.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"
#include "planets/asset_loader.hpp"
#include "support/gl_window.hpp"

namespace apsis {
namespace {

TEST(PreviewIcon, UnreadableOrUnknownDesignsGiveNoPictureAndALine) {
  engine::Engine eng;
  app::BootEngine(eng, nullptr);
  AssetLoader::Initialize(false);
  std::vector<std::string> log;
  engine::SetLogSink([&](engine::LogLevel, const std::string& line) { log.push_back(line); });
  for (const char* text : {"", "{", "[1, 2]", R"({"parts": 3})",
                           R"({"parts": [{"partName": "No Such Part", "position": {"x": 0, "y": 0}}]})"}) {
    log.clear();
    EXPECT_EQ(Build::CreatePreviewIcon(text), nullptr) << text;
    EXPECT_FALSE(log.empty()) << text;
  }
  engine::SetLogSink(nullptr);
}

TEST(PreviewIcon, AShippedDesignIsDrawnIntoASquarePicture) {
#ifdef APSIS_SANITIZE
  // Under ctest the leak checker's own tracer crashes at this binary's exit after the offscreen
  // draw (the test itself passes); the Release leg draws and checks the picture.
  GTEST_SKIP() << "the leak checker's tracer crashes at exit after this draw";
#endif
  auto window = testing::OpenHiddenGlWindow();
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here";
  engine::Engine eng;
  app::BootEngine(eng, window.get());
  AssetLoader::Initialize(false);
  auto text = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
  ASSERT_TRUE(text);
  auto picture = Build::RenderPreview(*text);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 512);
  ASSERT_EQ(picture->height, 512);
  const char* dir = std::getenv("APSIS_BUILD_DIR");
  auto out = std::filesystem::path(dir ? dir : APSIS_BINARY_DIR) / "render_tests";
  std::filesystem::create_directories(out);
  engine::WritePng(out / "render_preview_two_stage.png", *picture);
  // The rocket stands in the middle, from near the bottom to near the top; the corners are empty.
  auto lit = [&](int x, int y) {
    const uint8_t* p = picture->At(x, y);
    return p[0] + p[1] + p[2] > 60;
  };
  int litRows = 0;
  for (int y = 0; y < 512; y += 8) litRows += lit(256, y);
  EXPECT_GT(litRows, 64 / 2);
  EXPECT_FALSE(lit(3, 3));
  EXPECT_FALSE(lit(508, 508));
}

}  // namespace
}  // namespace apsis
