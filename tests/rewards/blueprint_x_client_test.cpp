// The real program under Xvfb, driven by a real X client (xdotool): the build scene's Designs
// button opens the ready-made designs, a click on one puts it on the grid, and Enter twice (the
// prop panel, then its start) launches it. The pixels come from the same scene laid out headless
// at the window's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "buildscene/build_scene_fixture.hpp"
#include "parts/blueprint.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/panels/blueprint_panel.hpp"
#include "support/x_server.hpp"

namespace apsis::rewards {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BlueprintXClient : public test::BuildSceneTest {
 protected:
  BlueprintXClient() {
    screenWidth = 540;  // the window is set to this size before the clicks
    screenHeight = 960;
  }
  // "x y" for xdotool: window pixels from the top left.
  std::string At(engine::Vec2 p) const {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(screenHeight - p.y));
  }
  static engine::Vec2 Centre(engine::Node* n) {
    const engine::Rect r = n->GetComponent<engine::UIRect>()->PixelRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

TEST_F(BlueprintXClient, APickedDesignIsLaunched) {
  if (!testing::HaveXTools()) GTEST_SKIP() << "xvfb-run, xdotool and xauth are not installed";
  const fs::path dir = fs::path(APSIS_BINARY_DIR) / "x_client" / "blueprints";
  fs::remove_all(dir);
  fs::create_directories(dir / "user");

  const engine::Vec2 designs = ButtonPixel("Blueprints Button");
  auto* panel = HGameUI::ShowPanel<BluePrintPanel>();
  ASSERT_NE(panel, nullptr);
  Frames(2);
  engine::Node* item = nullptr;
  for (auto* i : panel->node()->GetComponentsInChildren<BlueprintTemplateItem>())
    if (i->blueprintTemplate().name == "Sounding Rocket") item = i->node();
  ASSERT_NE(item, nullptr);
  const engine::Vec2 pick = Centre(item);

  std::ostringstream script;
  script << "export SDL_VIDEODRIVER=x11\n"
         << "export APSIS_USER_DIR='" << (dir / "user").string() << "'\n"
         << "'" << APSIS_PROGRAM << "' --scene Build 2> '" << (dir / "apsis.log").string() << "' &\n"
         << "pid=$!\n"
         << "for i in $(seq 1 100); do wid=$(xdotool search --name '^Apsis$' 2>/dev/null | head -1); "
            "[ -n \"$wid\" ] && break; sleep 0.1; done\n"
         << "[ -n \"$wid\" ] || { kill $pid; exit 3; }\n"
         << "sleep 1; xdotool windowsize $wid " << screenWidth << " " << screenHeight << "; sleep 1.5\n"
         << "xdotool mousemove --window $wid " << At(designs) << " click 1; sleep 0.8\n"
         << "xdotool key --window $wid F12; sleep 0.5\n"  // the panel, pictured
         << "xdotool mousemove --window $wid " << At(pick) << " click 1; sleep 0.8\n"
         << "xdotool key --window $wid F12; sleep 0.5\n"  // the design on the grid
         << "xdotool key --window $wid Return; sleep 0.8; xdotool key --window $wid Return; sleep 2\n"
         << "kill $pid; wait $pid\n"
         << "'" << APSIS_PROGRAM << "' record get ToLaunch > '" << (dir / "ToLaunch.json").string() << "'\n";
  const fs::path scriptFile = dir / "run.sh";
  std::ofstream(scriptFile) << script.str();
  const std::string command = "timeout 120 " + testing::XvfbRun("1400x1400x24") + "sh '" + scriptFile.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "apsis.log");

  const std::string log = ReadAll(dir / "apsis.log");
  EXPECT_NE(log.find("Panel BluePrintPanel opened"), std::string::npos) << log;
  EXPECT_NE(log.find("Loading scene Game"), std::string::npos) << log;
  const auto launched = Blueprint::Parse(ReadAll(dir / "ToLaunch.json"));
  ASSERT_TRUE(launched) << ReadAll(dir / "ToLaunch.json");
  const auto design = CelvaneProj::Interface().GetSystem<GameItemSystem>().LoadBlueprint("Sounding Rocket");
  ASSERT_TRUE(design);
  ASSERT_EQ(launched->parts.size(), design->parts.size());
  for (size_t i = 0; i < design->parts.size(); ++i) EXPECT_EQ(launched->parts[i].partName, design->parts[i].partName);
  EXPECT_TRUE(fs::exists(dir / "user" / "Screenshots" / "apsis-1.png"));
  EXPECT_TRUE(fs::exists(dir / "user" / "Screenshots" / "apsis-2.png"));
}

}  // namespace
}  // namespace apsis::rewards
