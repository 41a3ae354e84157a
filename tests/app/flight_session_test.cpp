// A flight in the desktop game under a real X server (Xvfb) driven by xdotool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/image.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"
#include "support/x_server.hpp"

namespace apsis {
namespace {

// The shell script does the driving and prints a line at each milestone; this test only searches
// that output. The lines are looked for one by one, so their order is not checked. "exit 1"
// anywhere in the output fails the test.
TEST(FlightSession, LaunchWarpUpAndDownScreenshotAndLeaveByKeyboard) {
  if (!testing::HaveXTools())
    GTEST_SKIP() << "needs xvfb, xauth and xdotool (scripts/setup installs them)";
  testing::TempFolder user("flight");
  const std::string script = std::string(APSIS_SOURCE_DIR) + "/tests/app/flight_session.sh";
  const std::string design = std::string(APSIS_SOURCE_DIR) + "/data/Blueprints/Two-Stage Orbiter.bp";
  const std::string out = testing::RunXSession("1280x800x24", {script, testing::ProgramPath(), user.path().string(), design});
  EXPECT_NE(out.find("launched\n"), std::string::npos) << out;
  EXPECT_NE(out.find("warp up\n"), std::string::npos) << out;
  EXPECT_NE(out.find("warp down\n"), std::string::npos) << out;
  EXPECT_NE(out.find("left for the menu\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("exit 1"), std::string::npos) << out;
  const auto at = out.find("screenshot ");
  ASSERT_NE(at, std::string::npos) << out;
  // "screenshot " is 11 characters long, so the path starts at at + 11 and ends before the next
  // line break.
  const std::string shot = out.substr(at + 11, out.find('\n', at) - at - 11);
  const auto image = engine::ReadImage(shot);
  ASSERT_TRUE(image) << shot;
  // The rocket's metal in the middle of the window, the sky at its side.
  const uint8_t* middle = image->At(image->width / 2, image->height / 2);
  // Rows count from the bottom, so three quarters of the height lies in the upper part: in a
  // 1280x800 picture this is x 64, y 600.
  const uint8_t* side = image->At(image->width / 20, image->height * 3 / 4);
  // Metal allows blue to exceed red by less than 40 while sky needs more than 60, so no pixel
  // passes for both.
  EXPECT_TRUE(middle[0] > 110 && middle[2] < middle[0] + 40) << int(middle[0]) << "," << int(middle[2]);
  EXPECT_GT(side[2], side[0] + 60);
}

}  // namespace
}  // namespace apsis
