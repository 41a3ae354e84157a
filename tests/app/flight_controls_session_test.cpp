// The Two-Stage Orbiter flown from the keyboard in the desktop game under a real X server (Xvfb),
// driven by xdotool: the throttle rises, Space starts the first stage, the rocket lifts off and
// turns, and the display shows over the flight.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"
#include "support/x_server.hpp"

namespace apsis {
namespace {

std::string After(const std::string& out, const std::string& prefix) {
  const auto at = out.find(prefix);
  if (at == std::string::npos) return "";
  return out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size());
}

// The lowest row (from the bottom) whose pixels are mostly the pad's yellow hazard edge, or -1.
int PadEdgeRow(const engine::Image& image) {
  for (int y = 0; y < image.height; ++y) {
    int count = 0;
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      count += p[0] > 180 && p[1] > 130 && p[2] < 90;
    }
    if (count > image.width / 5) return y;
  }
  return -1;
}

// White text pixels in the top right corner: the height and speed readout.
int ReadoutPixels(const engine::Image& image) {
  int count = 0;
  for (int y = image.height * 9 / 10; y < image.height; ++y)
    for (int x = image.width * 6 / 10; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      count += p[0] > 220 && p[1] > 220 && p[2] > 220;
    }
  return count;
}

TEST(FlightControlsSession, ShiftSpaceAndLeftFlyTheTwoStageOrbiterOffThePad) {
  if (!testing::HaveXTools())
    GTEST_SKIP() << "needs xvfb, xauth and xdotool (scripts/setup installs them)";
  testing::TempFolder user("flight-controls");
  const std::string script = std::string(APSIS_SOURCE_DIR) + "/tests/app/flight_controls_session.sh";
  const std::string design = std::string(APSIS_SOURCE_DIR) + "/data/Blueprints/Two-Stage Orbiter.bp";
  const std::string out = testing::RunXSession("1280x800x24", {script, testing::ProgramPath(), user.path().string(), design});
  EXPECT_EQ(out.find("exit 1"), std::string::npos) << out;
  // Shift held 2 s from 65 %: full, and on.
  EXPECT_NE(out.find("Throttle at 100% (on)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Space used 1 part(s)\n"), std::string::npos) << out;
  const std::string turned = After(out, "Rocket turned to ");
  ASSERT_FALSE(turned.empty()) << out;
  const double degrees = std::stod(turned);
  const double height = std::stod(turned.substr(turned.find(", ") + 2));
  EXPECT_GT(degrees, 1) << out;  // ← turns to the left: counter-clockwise
  EXPECT_GT(height, 3) << out;   // off the pad

  const auto before = engine::ReadImage(After(out, "before "));
  const auto after = engine::ReadImage(After(out, "after "));
  ASSERT_TRUE(before && after) << out;
  EXPECT_GT(ReadoutPixels(*before), 50);
  EXPECT_GT(ReadoutPixels(*after), 50);
  // The camera follows the rocket up: the pad's edge sinks down the picture or out of it.
  const int padBefore = PadEdgeRow(*before), padAfter = PadEdgeRow(*after);
  EXPECT_GT(padBefore, 0);
  EXPECT_LT(padAfter, padBefore);
}

}  // namespace
}  // namespace apsis
