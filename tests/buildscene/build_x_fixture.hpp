#pragma once
// The real program in the build scene under Xvfb, driven by a session script of xdotool lines. The
// pixels to click come from the same scene laid out headless at the window's size (540 x 960).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "buildscene/build_scene_fixture.hpp"
#include "support/x_server.hpp"

namespace apsis::test {

class BuildXClientTest : public BuildSceneTest {
 protected:
  BuildXClientTest() {
    screenWidth = 540;  // the window is set to this size before the clicks
    screenHeight = 960;
  }
  // "x y" for xdotool: window pixels from the top left.
  std::string At(engine::Vec2 p) const {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(screenHeight - p.y));
  }
  static std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A fresh folder for the session (its user folder below it) and the script's first lines: the
  // program started in the build scene, its window found as $wid and set to the screen size.
  std::string StartSession(const std::filesystem::path& dir) const {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "user");
    std::ostringstream s;
    s << "export SDL_VIDEODRIVER=x11\n"
      << "export APSIS_USER_DIR='" << (dir / "user").string() << "'\n"
      << "'" << APSIS_PROGRAM << "' --scene Build 2> '" << (dir / "apsis.log").string() << "' &\n"
      << "pid=$!\n"
      << "for i in $(seq 1 100); do wid=$(xdotool search --name '^Apsis$' 2>/dev/null | head -1); "
         "[ -n \"$wid\" ] && break; sleep 0.1; done\n"
      << "[ -n \"$wid\" ] || { kill $pid; exit 3; }\n"
      // The window opens at a size of its own choosing; the pixels are for the screen size.
      << "sleep 1; xdotool windowsize $wid " << screenWidth << " " << screenHeight << "; sleep 1.5\n";
    return s.str();
  }
  // Runs the script under its own X server; the exit code of the script.
  static int RunSession(const std::filesystem::path& dir, const std::string& script) {
    const std::filesystem::path file = dir / "run.sh";
    std::ofstream(file) << script;
    return std::system(("timeout 120 " + testing::XvfbRun("1400x1400x24") + "sh '" + file.string() + "'").c_str());
  }
};

}  // namespace apsis::test
