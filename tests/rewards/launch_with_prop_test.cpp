// A ready-made design picked into the build grid and launched through the prop panel with a prop
// chosen: the mode holds in the flight and is off again back in the build scene.
#include <gtest/gtest.h>

#include "buildscene/build_scene_fixture.hpp"
#include "core/menu_manager.hpp"
#include "core/saving_settings.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/game_models.hpp"
#include "rewards/panels/reward_panels.hpp"
#include "support/temp_folder.hpp"

namespace apsis::rewards {
namespace {

// Prop counts are stored: a user folder of its own keeps other tests' claims out of the counts.
class LaunchWithProp : public apsis::test::BuildSceneTest {
  testing::TempFolder folder_{"user"};
  testing::ScopedUserDir user_{folder_.path()};
};

engine::Vec2 Centre(engine::Node* n) { return n->GetComponent<engine::UIRect>()->PixelPosition(); }

TEST_F(LaunchWithProp, InfiniteFuelHoldsForThatFlightOnly) {
  auto& system = CelvaneProj::Interface().GetSystem<GameItemSystem>();
  CelvaneProj::Interface().GetModel<GameItemModel>().AddGameProp(kInfiniteFuelProp, 1);
  const auto design = system.LoadBlueprint("Sounding Rocket");
  ASSERT_TRUE(design);
  build->LoadSave(*design);
  Frames(2);
  EXPECT_EQ(grid->parts.size(), design->parts.size());

  Tap(ButtonPixel("Launch Button"));
  auto* props = HGameUI::GetPanel<GamePropPanel>();
  ASSERT_NE(props, nullptr);
  Tap(Centre(props->node()->Find("PropList/FuelPropItem")));
  EXPECT_EQ(system.GetPropCount(kInfiniteFuelProp), 0);
  Tap(Centre(props->node()->Find("StartGameBtn")));
  if (MenuManager::main->warningOpen()) MenuManager::main->ConfirmWarning();
  for (int i = 0; i < 120 && eng.sceneName() != "Game"; ++i) Frames(1);
  ASSERT_EQ(eng.sceneName(), "Game");
  Frames(2);
  EXPECT_TRUE(Ref::infiniteFuel);

  Ref::LoadScene(Ref::SceneType::Build);
  for (int i = 0; i < 120 && eng.sceneName() != "Build"; ++i) Frames(1);
  ASSERT_EQ(eng.sceneName(), "Build");
  Frames(2);
  EXPECT_FALSE(Ref::infiniteFuel);
  EXPECT_FALSE(Saving::LoadSetting(Saving::SettingKey::infiniteFuel));
}

}  // namespace
}  // namespace apsis::rewards
