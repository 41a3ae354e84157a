// The build scene's save/load panel in the desktop game under a real X server (Xvfb), driven by
// xdotool: load a shipped design, save it, load the save back.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/render/image.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"
#include "support/x_server.hpp"

namespace apsis {
namespace {

TEST(SavingSession, ShippedDesignSavedUnderTheTimeAndANameAndLoadedBack) {
  if (!testing::HaveXTools()) GTEST_SKIP() << "needs xvfb, xauth and xdotool (scripts/setup installs them)";
  testing::TempFolder user("saving");
  const std::string script = std::string(APSIS_SOURCE_DIR) + "/tests/save/saving_session.sh";
  const std::string out = testing::RunXSession("1400x1400x24", {script, testing::ProgramPath(), user.path().string()});
  for (const char* line : {"shipped loaded\n", "time saved\n", "name saved\n", "named loaded\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_EQ(out.find("exit 1"), std::string::npos) << out;

  // Each picture shows the panel: its dark box in the middle, the scene at the window's edge.
  std::map<std::string, std::string> shots;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("shot ", 0) == 0) {
      const auto space = line.find(' ', 5);
      shots[line.substr(5, space - 5)] = line.substr(space + 1);
    }
  for (const char* name : {"portrait-list", "portrait-naming", "landscape-list", "landscape-naming"}) {
    ASSERT_TRUE(shots.count(name)) << name << "\n" << out;
    const auto image = engine::ReadImage(shots[name]);
    ASSERT_TRUE(image) << shots[name];
    EXPECT_EQ(image->width > image->height, std::string(name).rfind("landscape", 0) == 0) << name;
  }
}

}  // namespace
}  // namespace apsis
