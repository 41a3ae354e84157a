// The desktop game under a real X server (Xvfb) driven by xdotool, as a new player meets it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/program_run.hpp"
#include "support/temp_folder.hpp"
#include "support/x_server.hpp"

namespace apsis {
namespace {

TEST(DesktopSession, FirstStartFitsTheScreenSwitchesToEnglishReachesBuildAndRemembersTheWindow) {
  if (!testing::HaveXTools())
    GTEST_SKIP() << "needs xvfb, xauth and xdotool (scripts/setup installs them)";
  testing::TempFolder user("desktop");
  const std::string script = std::string(APSIS_SOURCE_DIR) + "/tests/app/desktop_session.sh";
  const std::string out = testing::RunXSession("1280x800x24", {script, testing::ProgramPath(), user.path().string()});
  // 9:16 at 90 % of the screen's height, centred: the whole window on the 1280 x 800 screen.
  EXPECT_NE(out.find("first 437 40 405 720\n"), std::string::npos) << out;
  EXPECT_NE(out.find("check-in offered\n"), std::string::npos) << out;
  EXPECT_NE(out.find("language en\n"), std::string::npos) << out;
  EXPECT_NE(out.find("tutorial opened\n"), std::string::npos) << out;
  EXPECT_NE(out.find("tutorial pictured\n"), std::string::npos) << out;
  EXPECT_NE(out.find("build reached\n"), std::string::npos) << out;
  EXPECT_NE(out.find("fullscreen toggled\n"), std::string::npos) << out;
  EXPECT_NE(out.find("second 100 0 450 800\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("exit 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace apsis
