// The flight program panel in the desktop game under a real X server (Xvfb), clicked with xdotool:
// the hop starts from its row, flies, and the panel's stop button ends it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"
#include "support/x_server.hpp"

namespace apsis {
namespace {

TEST(ProgramPanelSession, TheHopStartsFromItsRowFliesAndStopsFromThePanel) {
  if (!testing::HaveXTools())
    GTEST_SKIP() << "needs xvfb, xauth and xdotool (scripts/setup installs them)";
  testing::TempFolder user("program-panel");
  const std::string script = std::string(APSIS_SOURCE_DIR) + "/tests/app/program_panel_session.sh";
  const std::string design = std::string(APSIS_SOURCE_DIR) + "/data/Blueprints/Sounding Rocket.bp";
  const std::string out = testing::RunXSession(
      "1280x800x24", {script, testing::ProgramPath(), user.path().string(), design, std::string(APSIS_SOURCE_DIR) + "/data"});
  EXPECT_NE(out.find("listed\n"), std::string::npos) << out;
  EXPECT_NE(out.find("started\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Space used 1 part(s)\n"), std::string::npos) << out;  // the program's stage()
  EXPECT_NE(out.find("stopped\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("exit 1"), std::string::npos) << out;
  const auto at = out.find("screenshot ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_TRUE(engine::ReadImage(out.substr(at + 11, out.find('\n', at) - at - 11))) << out;
}

}  // namespace
}  // namespace apsis
