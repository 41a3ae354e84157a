// The tutorial opened from the build scene's own button: its pages go over the design being edited,
// and start on the last page goes back to that design instead of reloading the scene.
#include <gtest/gtest.h>

#include "buildscene/build_scene_fixture.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/panels/build_tutorial_panel.hpp"

namespace apsis::rewards {
namespace {

class BuildSceneTutorial : public apsis::test::BuildSceneTest {};

TEST_F(BuildSceneTutorial, StartOnTheLastPageKeepsTheDesign) {
  const auto design = CelvaneProj::Interface().GetSystem<GameItemSystem>().LoadBlueprint("Sounding Rocket");
  ASSERT_TRUE(design);
  build->LoadSave(*design);
  Frames(2);
  const size_t parts = grid->parts.size();
  ASSERT_GT(parts, 0u);

  Tap(ButtonPixel("Tutorial Button"));
  auto* panel = HGameUI::GetPanel<BuildTutorialPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->pageIndex, 0);
  for (int i = 1; i < panel->pageCount(); ++i) panel->Next();
  Frames(1);  // the start button, shown just now, is laid out
  engine::Node* start = panel->node()->Find("Panel/StartBtn");
  ASSERT_TRUE(start && start->activeInHierarchy());
  Tap(start->GetComponent<engine::UIRect>()->PixelPosition());
  Frames(2);
  EXPECT_EQ(HGameUI::GetPanel<BuildTutorialPanel>(), nullptr);
  EXPECT_FALSE(eng.sceneLoadPending());
  EXPECT_EQ(eng.sceneName(), "Build");
  EXPECT_EQ(Build::main.get(), build);
  EXPECT_EQ(grid->parts.size(), parts);
}

}  // namespace
}  // namespace apsis::rewards
