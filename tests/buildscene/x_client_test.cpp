// The real program under Xvfb, driven by a real X client (xdotool): a rocket of a capsule, a tank
// and an engine is built by mouse drags from the picker and launched. The pixels to drag between
// come from the same scene laid out headless at the window's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "buildscene/build_x_fixture.hpp"
#include "core/menu_manager.hpp"
#include "engine/ui/ui_rect.hpp"
#include "parts/blueprint.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;

class XClientTest : public test::BuildXClientTest {
 protected:
  engine::Vec2 CategoryPixel(int i) const {
    const Vector3 b = picker->buttons.at(i)->worldPosition();
    return ToPixel({b.x + 1, b.y - 0.3f, b.z});
  }
  // Picks a category, then drags the part of a cell onto the grid.
  void Drag(std::ostream& script, int category, int column, int row, Vector2 to) const {
    script << "xdotool mousemove --window $wid " << At(CategoryPixel(category)) << " click 1; sleep 0.4\n";
    const engine::Vec2 from = CellPixel(column, row), target = GridPixel(to);
    script << "xdotool mousemove --window $wid " << At(from) << " mousedown 1; sleep 0.3\n";
    for (int i = 1; i <= 8; ++i)
      script << "xdotool mousemove --window $wid " << At(from + (target - from) * (i / 8.f)) << "; sleep 0.05\n";
    script << "sleep 0.8; xdotool mouseup 1; sleep 0.5\n";
  }
};

TEST_F(XClientTest, ARocketBuiltByMouseDragsIsLaunched) {
  if (!testing::HaveXTools()) GTEST_SKIP() << "xvfb-run, xdotool and xauth are not installed";
  const fs::path dir = fs::path(APSIS_BINARY_DIR) / "x_client" / "build_scene";

  // The confirm button of the first launch warning, laid out at this size.
  grid->PlacePart(std::make_shared<PlacedPart>(Vector2{20, 1}, Orientation{}, 0, CasterUtility::PartData("Capsule"),
                                               std::vector<std::string>{}),
                  true);
  build->TryLaunch();
  Frames(2);
  ASSERT_TRUE(MenuManager::main->warningOpen());
  const engine::Rect confirm = MenuManager::main->confirmButton()->GetComponent<engine::UIRect>()->PixelRect();

  // Bottom up: an engine, a tank on it and a capsule on top; the finger carries a part's pivot two
  // units above itself.
  std::ostringstream script;
  script << StartSession(dir);
  Drag(script, 2, 0, 1, {20, 0.5f});   // Engine Kestrel
  Drag(script, 1, 0, 3, {20, 3});      // Fuel Tank 4x2
  Drag(script, 0, 0, 0, {20, 5.5f});   // Capsule
  script << "xdotool key --window $wid F12; sleep 0.5\n"  // portrait
         << "xdotool windowsize $wid 960 540; sleep 1; xdotool key --window $wid F12; sleep 0.5\n"  // landscape
         << "xdotool windowsize $wid 540 960; sleep 1\n"
         // Enter opens the prop panel (pictured), Enter again starts with no prop: the warning.
         << "xdotool key --window $wid Return; sleep 0.8; xdotool key --window $wid F12; sleep 0.5\n"
         << "xdotool key --window $wid Return; sleep 0.8\n"
         << "xdotool mousemove --window $wid " << At({confirm.x + confirm.w / 2, confirm.y + confirm.h / 2})
         << " click 1; sleep 1.5\n"
         << "kill $pid; wait $pid\n"
         << "'" << APSIS_PROGRAM << "' record get ToLaunch > '" << (dir / "ToLaunch.json").string() << "'\n";
  ASSERT_EQ(RunSession(dir, script.str()), 0) << ReadAll(dir / "apsis.log");

  const std::string log = ReadAll(dir / "apsis.log");
  EXPECT_NE(log.find("Loading scene Game"), std::string::npos) << log;
  auto launched = Blueprint::Parse(ReadAll(dir / "ToLaunch.json"));
  ASSERT_TRUE(launched) << ReadAll(dir / "ToLaunch.json");
  std::vector<std::string> names;
  for (const auto& p : launched->parts) names.push_back(p.partName);
  EXPECT_EQ(names, (std::vector<std::string>{"Engine Kestrel", "Fuel Tank 4x2", "Capsule"}));
  // Stacked: each part stands on the one below.
  ASSERT_EQ(launched->parts.size(), 3u);
  EXPECT_LT(launched->parts[0].position.y, launched->parts[1].position.y);
  EXPECT_LT(launched->parts[1].position.y, launched->parts[2].position.y);
  EXPECT_TRUE(fs::exists(dir / "user" / "Screenshots" / "apsis-1.png"));
  EXPECT_TRUE(fs::exists(dir / "user" / "Screenshots" / "apsis-2.png"));
  EXPECT_TRUE(fs::exists(dir / "user" / "Screenshots" / "apsis-3.png"));
}

}  // namespace
}  // namespace apsis
