// The reward panels used by touch over a menu scene: the check-in claimed through its notice, the
// prop panel switching a mode on and showing the video mark, panels found by class. Each panel is
// drawn in both languages, portrait and landscape, into build/render_tests/.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/saving_settings.hpp"
#include "engine/store.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/game_models.hpp"
#include "rewards/panels/reward_panels.hpp"
#include "rewards/panel_fixture.hpp"

namespace apsis::rewards {
namespace {

class RewardPanels : public PanelSceneTest {
 protected:
  void SetUp() override {
    CelvaneProj::Reset();
    PanelSceneTest::SetUp();
  }
  void TearDown() override {
    CelvaneProj::Reset();
    PanelSceneTest::TearDown();
  }
  int Props(const char* prop) { return CelvaneProj::Interface().GetSystem<GameItemSystem>().GetPropCount(prop); }
  void Shoot(const char* name, const std::function<void()>& refresh = {}) {
    PanelSceneTest::Shoot(std::string("reward_") + name, refresh);
  }
};

TEST_F(RewardPanels, CheckInIsClaimedOnceThroughItsNotice) {
  auto* panel = HGameUI::ShowPanel<CheckInPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(HGameUI::ShowPanel<CheckInPanel>(), panel);  // a second open shows the same panel
  eng.Frame(kFrame);
  EXPECT_TRUE(panel->Claimable());
  EXPECT_FALSE(panel->node()->Find("Panel/Days/1_DayImg/FinishImg")->activeSelf());
  Shoot("check_in");

  TapAt(panel->node()->Find("Panel/AgreeBtn"));
  auto* notice = HGameUI::GetPanel<GetRewardPanel>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->node()->Find("Panel/Content/DescriptionText")->GetComponent<engine::UIText>()->text,
            "获得了无限燃料券 x 1");
  EXPECT_EQ(Props(kInfiniteFuelProp), 0);  // granted on confirming, counted already
  EXPECT_TRUE(panel->node()->Find("Panel/Days/1_DayImg/FinishImg")->activeSelf());
  EXPECT_FALSE(panel->Claimable());
  EXPECT_EQ(engine::Store::Main().GetInt(CheckIn::kDayKey), 1);
  Shoot("reward_notice", [&] { notice->SetDescription("获得了无限燃料券 x 1"); });

  TapAt(notice->node()->Find("Panel/Bottom/AgreeBtn"));
  eng.Frame(kFrame);
  EXPECT_EQ(Props(kInfiniteFuelProp), 1);
  EXPECT_EQ(HGameUI::GetPanel<GetRewardPanel>(), nullptr);

  // Both buttons refuse a second claim the same day, the video one too.
  TapAt(panel->node()->Find("Panel/RewardBtn"));
  TapAt(panel->node()->Find("Panel/AgreeBtn"));
  EXPECT_EQ(HGameUI::GetPanel<GetRewardPanel>(), nullptr);
  EXPECT_EQ(engine::Store::Main().GetInt(CheckIn::kDayKey), 1);

  TapAt(panel->node()->Find("Panel/CloseBtn"));
  eng.Frame(kFrame);
  EXPECT_EQ(HGameUI::GetPanel<CheckInPanel>(), nullptr);
}

TEST_F(RewardPanels, PropPanelSwitchesAModeOnAndMarksPropsThatNeedAVideo) {
  CelvaneProj::Interface().GetModel<GameItemModel>().AddGameProp(kInfiniteFuelProp, 1);
  int videos = 0;
  ChannelBridge::SetVideoService([&](ChannelBridge::Reward) { ++videos; });  // never rewarded
  auto* panel = HGameUI::ShowPanel<GamePropPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ChannelBridge::LastState(), 8);
  eng.Frame(kFrame);
  engine::Node* fuel = panel->node()->Find("PropList/FuelPropItem");
  engine::Node* drag = panel->node()->Find("PropList/NoDragPropItem");
  EXPECT_FALSE(fuel->Find("VideoImg")->activeSelf());
  EXPECT_TRUE(drag->Find("VideoImg")->activeSelf());
  Shoot("props", [&] { panel->ShowPanel(); });

  TapAt(fuel);
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::infiniteFuel));
  EXPECT_EQ(Props(kInfiniteFuelProp), 0);
  EXPECT_TRUE(fuel->Find("VideoImg")->activeSelf());  // the change event updated the view

  TapAt(drag);  // no prop and no reward: nothing switched on
  EXPECT_EQ(videos, 1);
  EXPECT_FALSE(Saving::LoadSetting(Saving::SettingKey::noDrag));
  // A grant while the panel is open hides the mark at once.
  CelvaneProj::Interface().GetModel<GameItemModel>().AddGameProp(kNoDragProp, 2);
  EXPECT_FALSE(drag->Find("VideoImg")->activeSelf());
  Shoot("props_after", [&] { panel->ShowPanel(); });

  TapAt(panel->node()->Find("BackBtn"));
  EXPECT_FALSE(panel->node()->activeSelf());
  ChannelBridge::SetVideoService({});
}

TEST_F(RewardPanels, TaskRewardIsClaimedOnce) {
  auto& tasks = CelvaneProj::Interface().GetModel<GameArchievementModel>();
  GameArchievementModel::Raise("Reach10KM");
  auto* panel = HGameUI::ShowPanel<TaskPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ChannelBridge::LastState(), 7);
  eng.Frame(kFrame);
  auto label = [&](const char* task) {
    return panel->node()->Find(std::string("Panel/") + task + "/AgreeBtn/Text")->GetComponent<engine::UIText>()->text;
  };
  EXPECT_EQ(label("Reach5KM"), Tr("未达成"));
  EXPECT_EQ(label("Reach10KM"), Tr("立即领取"));
  Shoot("tasks");

  TapAt(panel->node()->Find("Panel/Reach5KM/AgreeBtn"));  // not achieved: no notice
  EXPECT_EQ(HGameUI::GetPanel<GetRewardPanel>(), nullptr);
  TapAt(panel->node()->Find("Panel/Reach10KM/AgreeBtn"));
  auto* notice = HGameUI::GetPanel<GetRewardPanel>();
  ASSERT_NE(notice, nullptr);
  TapAt(notice->node()->Find("Panel/Bottom/AgreeBtn"));
  eng.Frame(kFrame);
  EXPECT_EQ(Props(kNoDragProp), 1);
  EXPECT_EQ(tasks.Reach10KM.Value(), GameArchievementModel::kClaimed);
  EXPECT_EQ(label("Reach10KM"), Tr("已领取"));
  TapAt(panel->node()->Find("Panel/Reach10KM/AgreeBtn"));
  EXPECT_EQ(HGameUI::GetPanel<GetRewardPanel>(), nullptr);
  TapAt(panel->node()->Find("Panel/Header/CloseBtn"));
  eng.Frame(kFrame);
  EXPECT_EQ(HGameUI::GetPanel<TaskPanel>(), nullptr);
}

}  // namespace
}  // namespace apsis::rewards
