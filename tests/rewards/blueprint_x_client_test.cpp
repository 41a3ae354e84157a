// The real program under Xvfb, driven by a real X client (xdotool): the build scene's Designs
// button opens the ready-made designs, a click on one puts it on the grid, and Enter twice (the
// prop panel, then its start) launches it. The pixels come from the same scene laid out headless
// at the window's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "buildscene/build_x_fixture.hpp"
#include "parts/blueprint.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/panels/blueprint_panel.hpp"

namespace apsis::rewards {
namespace {

namespace fs = std::filesystem;

class BlueprintXClient : public test::BuildXClientTest {
 protected:
  static engine::Vec2 Centre(engine::Node* n) {
    const engine::Rect r = n->GetComponent<engine::UIRect>()->PixelRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

TEST_F(BlueprintXClient, APickedDesignIsLaunched) {
  if (!testing::HaveXTools()) GTEST_SKIP() << "xvfb-run, xdotool and xauth are not installed";
  const fs::path dir = fs::path(APSIS_BINARY_DIR) / "x_client" / "blueprints";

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
  script << StartSession(dir)
         << "xdotool mousemove --window $wid " << At(designs) << " click 1; sleep 0.8\n"
         << "xdotool key --window $wid F12; sleep 0.5\n"  // the panel, pictured
         << "xdotool mousemove --window $wid " << At(pick) << " click 1; sleep 0.8\n"
         << "xdotool key --window $wid F12; sleep 0.5\n"  // the design on the grid
         << "xdotool key --window $wid Return; sleep 0.8; xdotool key --window $wid Return; sleep 2\n"
         << "kill $pid; wait $pid\n"
         << "'" << APSIS_PROGRAM << "' record get ToLaunch > '" << (dir / "ToLaunch.json").string() << "'\n";
  ASSERT_EQ(RunSession(dir, script.str()), 0) << ReadAll(dir / "apsis.log");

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
