// "apsis shot" writes a PNG of the requested size and refuses bad sizes and scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "support/program_run.hpp"

namespace {

int RunApsis(const std::vector<std::string>& args) { return apsis::testing::RunProgram(args).exitCode; }

TEST(ShotCommand, WritesAPictureOfTheRequestedSize) {
  const auto out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests" / "shot_main_menu.png";
  std::filesystem::create_directories(out.parent_path());
  std::filesystem::remove(out);
  ASSERT_EQ(RunApsis({"shot", "--size", "90x160", out.string()}), 0);
  auto image = apsis::engine::ReadImage(out);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 90);
  EXPECT_EQ(image->height, 160);

  EXPECT_EQ(RunApsis({"shot", "--size", "0x10", "/tmp/apsis_never.png"}), 2);
  EXPECT_EQ(RunApsis({"shot", "--size", "big", "/tmp/apsis_never.png"}), 2);
  EXPECT_EQ(RunApsis({"shot", "--scene", "NoSuchScene", "/tmp/apsis_never.png"}), 1);
  EXPECT_FALSE(std::filesystem::exists("/tmp/apsis_never.png"));
}

}  // namespace
