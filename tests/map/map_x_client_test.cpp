// The map in the desktop game under a real X server (Xvfb) driven by xdotool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"
#include "support/x_server.hpp"

namespace apsis {
namespace {

TEST(MapSession, OpenTheMapSelectTheStartBodyAndLeaveByKeyboard) {
  if (!testing::HaveXTools())
    GTEST_SKIP() << "needs xvfb, xauth and xdotool (scripts/setup installs them)";
  testing::TempFolder user("map");
  const std::string script = std::string(APSIS_SOURCE_DIR) + "/tests/map/map_session.sh";
  const std::string design = std::string(APSIS_SOURCE_DIR) + "/data/Blueprints/Two-Stage Orbiter.bp";
  const std::string out = testing::RunXSession("1280x800x24", {script, testing::ProgramPath(), user.path().string(), design});
  EXPECT_NE(out.find("launched\n"), std::string::npos) << out;
  EXPECT_NE(out.find("left for the menu\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("exit 1"), std::string::npos) << out;
  std::vector<std::string> shots;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("screenshot ")) shots.push_back(line.substr(11));
  ASSERT_EQ(shots.size(), 2u) << out;
  // Kept in the build folder for people to look at.
  const std::filesystem::path keep = std::filesystem::path(APSIS_BINARY_DIR) / "x_client" / "map";
  std::filesystem::create_directories(keep);
  for (std::size_t i = 0; i < shots.size(); ++i)
    std::filesystem::copy_file(shots[i], keep / ("map-" + std::to_string(i + 1) + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  const auto map = engine::ReadImage(shots[0]);
  const auto menu = engine::ReadImage(shots[1]);
  ASSERT_TRUE(map && menu);
  // The start body's disc (green-blue) in the middle of the map; space beside it is dark (rows
  // count from the bottom).
  const uint8_t* middle = map->At(map->width / 2, map->height / 2);
  const uint8_t* corner = map->At(map->width * 9 / 10, map->height * 3 / 4);
  EXPECT_GT(middle[1] + middle[2], 200) << int(middle[0]) << "," << int(middle[1]) << "," << int(middle[2]);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 120);
  // Selecting it put its menu below it: the picture changed there.
  int changed = 0;
  for (int y = menu->height / 2 - 120; y < menu->height / 2 - 10; ++y) {
    const uint8_t* a = map->At(menu->width / 2, y);
    const uint8_t* b = menu->At(menu->width / 2, y);
    changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
  }
  EXPECT_GT(changed, 5);
}

}  // namespace
}  // namespace apsis
