// "apsis shot" writes a PNG of the requested size and refuses bad sizes and scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/render/image.hpp"
#include "support/program_run.hpp"

namespace {

// Keeps only the exit code, so the tests tell success (0) from refusal (2) by status alone.
int RunApsis(const std::vector<std::string>& args) { return apsis::testing::RunProgram(args).exitCode; }

TEST(ShotCommand, WritesAPictureOfTheRequestedSize) {
  const auto out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests" / "shot_main_menu.png";
  std::filesystem::create_directories(out.parent_path());
  // A picture left by an earlier run would satisfy the read below even if the command wrote
  // nothing.
  std::filesystem::remove(out);
  ASSERT_EQ(RunApsis({"shot", "--size", "90x160", out.string()}), 0);
  auto image = apsis::engine::ReadImage(out);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 90);
  EXPECT_EQ(image->height, 160);

  // A zero width, a size that is not numbers and an unknown scene must each end in 2. All three
  // name the same path, so the one check after them covers every refusal.
  EXPECT_EQ(RunApsis({"shot", "--size", "0x10", "/tmp/apsis_never.png"}), 2);
  EXPECT_EQ(RunApsis({"shot", "--size", "big", "/tmp/apsis_never.png"}), 2);
  EXPECT_EQ(RunApsis({"shot", "--scene", "NoSuchScene", "/tmp/apsis_never.png"}), 2);
  EXPECT_FALSE(std::filesystem::exists("/tmp/apsis_never.png"));
}

// The picture replaces a link at its path; what the link pointed at is never written.
TEST(ShotCommand, ALinkAtThePictureIsReplacedNotFollowed) {
  const auto dir = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests";
  std::filesystem::create_directories(dir);
  const auto out = dir / "shot_link.png", target = dir / "shot_link_target.txt";
  // Removes the link itself, not its target. Creating a symlink throws where something already
  // exists, so a second run depends on this.
  std::filesystem::remove(out);
  ASSERT_TRUE(apsis::engine::files::WriteTextAtomic(target, "keep me"));
  std::filesystem::create_symlink(target, out);
  ASSERT_EQ(RunApsis({"shot", "--size", "16x16", out.string()}), 0);
  EXPECT_EQ(apsis::engine::files::ReadText(target), "keep me");
  // Looks at the path without following it, so it tells a real file from a link that still leads
  // to one.
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  EXPECT_TRUE(apsis::engine::ReadImage(out).has_value());
}

}  // namespace
