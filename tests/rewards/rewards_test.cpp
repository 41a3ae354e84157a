// The reward layer's rules: prop counts and their stored form, spending a prop to switch a cheat
// mode on, the scene watcher, the check-in calendar, task states and the shipped templates.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/blueprint_validation.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/files.hpp"
#include "engine/store.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/check_in.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/game_models.hpp"
#include "rewards/reward_commands.hpp"
#include "rewards/scene_fsm.hpp"
#include "support/temp_folder.hpp"

namespace apsis::rewards {
namespace {

using namespace std::chrono_literals;
using Saving::SettingKey;

class Rewards : public ::testing::Test {
 protected:
  Rewards() : user_(folder_.path()) { CelvaneProj::Reset(); }
  ~Rewards() override {
    ChannelBridge::SetVideoService({});
    CelvaneProj::Reset();
  }
  GameItemModel& items() { return CelvaneProj::Interface().GetModel<GameItemModel>(); }
  GameItemSystem& system() { return CelvaneProj::Interface().GetSystem<GameItemSystem>(); }
  GameConfigModel& config() { return CelvaneProj::Interface().GetModel<GameConfigModel>(); }

  testing::TempFolder folder_;
  testing::ScopedUserDir user_;
};

TEST_F(Rewards, PropCountsAddRemoveAndUse) {
  int events = 0;
  const auto id = EventChannel::Register<ChangedGameItemModelEvent>([&](const auto&) { ++events; });
  items().AddGameProp(kNoDragProp, 2);
  items().RemoveGameProp(kNoDragProp, 2);
  EXPECT_FALSE(items().GetGameProps().contains(kNoDragProp));
  EXPECT_EQ(system().GetPropCount(kNoDragProp), 0);
  items().RemoveLocketPart("No Such Part");  // found nothing, still tells
  items().AddGameProp("", 5);                // ignored, tells nothing
  EXPECT_EQ(events, 3);
  EventChannel::Unregister(id);

  // One left, three asked: the name goes and finish runs (only presence is tested).
  items().AddGameProp(kInfiniteFuelProp, 1);
  int finished = 0, failed = 0;
  system().UseProp(kInfiniteFuelProp, 3, [&] { ++finished; }, [&] { ++failed; });
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(items().GetGameProps().contains(kInfiniteFuelProp));
  system().UseProp(kInfiniteFuelProp, 1, [&] { ++finished; }, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(items().GetGameProps().empty());

  // Adds saturate instead of wrapping.
  items().AddGameProp(kNoGravityProp, INT32_MAX);
  items().AddGameProp(kNoGravityProp, INT32_MAX);
  EXPECT_EQ(system().GetPropCount(kNoGravityProp), kMaxPropCount);
}

TEST_F(Rewards, StoredCountsAreUntrusted) {
  struct Case {
    const char* text;
    std::map<std::string, int32_t> expected;
  } cases[] = {
      {R"({"NoDragProp":3})", {{"NoDragProp", 3}}},
      {R"({"NoDragProp":-4,"NoGravityProp":0})", {}},
      {R"({"NoDragProp":"7","InfiniteFuelProp":1.5,"NoGravityProp":true})", {}},
      {R"({"NoDragProp":99999999999999})", {{"NoDragProp", kMaxPropCount}}},
      {R"({"NoDragProp":4294967297})", {{"NoDragProp", kMaxPropCount}}},
      {R"([1,2])", {}},
      {"not json", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GameItemModel::ParseProps(c.text), c.expected) << c.text;

  // Through the store: a damaged record never blocks the counts that are fine.
  engine::Store::Main().SetString(GameItemModel::kPropsKey, R"({"NoDragProp":2,"InfiniteFuelProp":-2147483648})");
  CelvaneProj::Reset();
  EXPECT_EQ(system().GetPropCount(kNoDragProp), 2);
  EXPECT_EQ(system().GetPropCount(kInfiniteFuelProp), 0);
}

// A ticket claimed (its task or check-in marked as done in the store) outlives the program.
TEST_F(Rewards, GrantedAndSpentCountsAreKeptForTheNextStart) {
  items().AddGameProp(kInfiniteFuelProp, 2);
  items().AddGameProp(kNoDragProp, 1);
  items().RemoveGameProp(kInfiniteFuelProp, 1);
  CelvaneProj::Reset();  // the next start reads the store
  EXPECT_EQ(system().GetPropCount(kInfiniteFuelProp), 1);
  EXPECT_EQ(system().GetPropCount(kNoDragProp), 1);
}

// Spending and switching on are one step: the count and the mode always move together.
TEST_F(Rewards, UnlockSpendsExactlyOnePropForItsMode) {
  items().AddGameProp(kInfiniteFuelProp, 1);
  int videos = 0;
  ChannelBridge::Reward pending;
  ChannelBridge::SetVideoService([&](ChannelBridge::Reward reward) {
    ++videos;
    pending = std::move(reward);
  });

  CelvaneProj::Interface().SendCommand(UnlockInfiniteFuelCommand{});
  EXPECT_TRUE(config().IsInfinityFuel());
  EXPECT_TRUE(Ref::infiniteFuel);
  EXPECT_EQ(system().GetPropCount(kInfiniteFuelProp), 0);
  EXPECT_EQ(videos, 0);

  // A second tap with the mode on spends nothing more.
  items().AddGameProp(kInfiniteFuelProp, 1);
  CelvaneProj::Interface().SendCommand(UnlockInfiniteFuelCommand{});
  EXPECT_EQ(system().GetPropCount(kInfiniteFuelProp), 1);

  // No prop left: the mode comes on only inside the video's reward.
  for (auto mode : {CheatMode::NoDrag, CheatMode::Unbreakable}) {
    videos = 0;
    CelvaneProj::Interface().SendCommand(UnlockModeCommand(mode));
    EXPECT_EQ(videos, 1);
    EXPECT_FALSE(mode == CheatMode::NoDrag ? config().IsNoDrag() : config().IsUnbreakable());
    pending();
    EXPECT_TRUE(mode == CheatMode::NoDrag ? config().IsNoDrag() : config().IsUnbreakable());
  }
  EXPECT_TRUE(Saving::LoadSetting(SettingKey::unbreakableParts));
  EXPECT_FALSE(config().IsNoGravity());
}

TEST_F(Rewards, DesktopBridgeGrantsAtOnce) {
  CelvaneProj::Interface().SendCommand(UnlockNoGravityCommand{});
  EXPECT_TRUE(config().IsNoGravity());
  const char* lang = std::getenv("LANG");
  const std::string saved = lang ? lang : "";
  ::setenv("LANG", "zh_CN.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  EXPECT_EQ(ChannelBridge::getChannel(), "zh");
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(ChannelBridge::getChannel(), "overseas");
  if (lang)
    ::setenv("LANG", saved.c_str(), 1);
  else
    ::unsetenv("LANG");
}

// Modes last one flight: leaving for any other scene clears them; going straight to the flight
// scene keeps them.
TEST_F(Rewards, SceneWatcherClearsModesOutsideTheFlight) {
  const auto saved = Ref::currentScene;
  items().AddGameProp(kInfiniteFuelProp, 1);
  CelvaneProj::Interface().SendCommand(UnlockInfiniteFuelCommand{});  // prop panel, then launch
  Ref::currentScene = Ref::SceneType::Game;
  SceneFSM::HandleSceneLoaded();
  EXPECT_TRUE(Saving::LoadSetting(SettingKey::infiniteFuel));
  Ref::currentScene = Ref::SceneType::Build;  // back to the build scene
  SceneFSM::HandleSceneLoaded();
  EXPECT_FALSE(Saving::LoadSetting(SettingKey::infiniteFuel));
  EXPECT_FALSE(Ref::infiniteFuel);
  EXPECT_EQ(ChannelBridge::LastState(), 5);

  Ref::currentScene = Ref::SceneType::MainMenu;
  SceneFSM::HandleSceneLoaded();
  EXPECT_EQ(ChannelBridge::LastState(), 4);
  config().IsNoDrag(true);  // the main menu's toggle, then resume
  Ref::currentScene = Ref::SceneType::Game;
  SceneFSM::HandleSceneLoaded();
  EXPECT_TRUE(Saving::LoadSetting(SettingKey::noDrag));
  Ref::currentScene = saved;
}

TEST_F(Rewards, CheckInOncePerCalendarDayAcrossLocalesAndClocks) {
  ::setenv("TZ", "UTC", 1);
  tzset();
  const auto start = *CheckIn::ParseTime("2026-03-01T09:00:00Z");
  const char* props[] = {kInfiniteFuelProp, kNoDragProp, kNoGravityProp, kInfiniteFuelProp,
                         kNoDragProp,       kNoGravityProp};
  const int counts[] = {1, 1, 1, 2, 2, 2};
  for (int day = 0; day < 8; ++day) {
    CheckIn c = CheckIn::Load();
    const auto now = start + std::chrono::hours(24 * day);
    ASSERT_EQ(c.currentDay, day);
    ASSERT_TRUE(c.CanClaim(now)) << day;
    const CheckInReward r = c.Claim(1, now);
    if (day < 6) {
      ASSERT_EQ(r.props.size(), 1u);
      EXPECT_STREQ(r.props[0].first, props[day]);
      EXPECT_EQ(r.props[0].second, counts[day]);
    } else if (day == 6) {
      EXPECT_EQ(r.props.size(), 3u);
      EXPECT_EQ(r.description, "获得了无限燃料券 x 3\n获得了无阻力券 x 3\n获得了无重力券 x 3");
    } else {
      EXPECT_TRUE(r.props.empty());  // past day 7: the count rises, nothing more is granted
      EXPECT_TRUE(r.description.empty());
    }
    // Later the same day, after a locale change, or with the clock set back: no second claim.
    CheckIn again = CheckIn::Load();
    EXPECT_FALSE(again.CanClaim(now + 10h));
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_FALSE(CheckIn::Load().CanClaim(now + 1h));
    ::unsetenv("LC_ALL");
    EXPECT_FALSE(again.CanClaim(now - 48h));
  }
  EXPECT_EQ(engine::Store::Main().GetString(CheckIn::kTimeKey), "2026-03-08T09:00:00Z");
  EXPECT_EQ(CheckIn::RewardFor(3, 3).props[0].second, 6);  // day 4's video button

  // A time in the old locale-dependent form, or garbage, reads as never checked in.
  for (const char* text : {"3/8/2026 9:00:00 AM", "2026/3/8 9:00:00", "2026-13-01T00:00:00Z", ""}) {
    engine::Store::Main().SetString(CheckIn::kTimeKey, text);
    EXPECT_TRUE(CheckIn::Load().CanClaim(start)) << text;
  }
  // The menu opens the panel only when both month and day differ.
  CheckIn c;
  c.lastCheckInTime = start;  // 1 March
  EXPECT_FALSE(c.ShouldOpenPanel(start + 24h));                 // 2 March
  EXPECT_FALSE(c.ShouldOpenPanel(start + std::chrono::hours(24 * 31)));  // 1 April
  EXPECT_TRUE(c.ShouldOpenPanel(start + std::chrono::hours(24 * 32)));   // 2 April
  ::unsetenv("TZ");
  tzset();
}

TEST_F(Rewards, TaskStatesAreStoredAndUntrusted) {
  auto& store = engine::Store::Main();
  store.SetInt("Reach5KM", 2);
  store.SetInt("Reach10KM", 7);
  store.SetInt("Reach15KM", -1);
  CelvaneProj::Reset();
  auto& tasks = CelvaneProj::Interface().GetModel<GameArchievementModel>();
  EXPECT_EQ(tasks.Reach10KM.Value(), 0);
  EXPECT_EQ(tasks.Reach15KM.Value(), 0);
  GameArchievementModel::Achieve(tasks.Reach5KM);
  EXPECT_EQ(tasks.Reach5KM.Value(), 2);  // claimed stays claimed
  int seen = 0;
  tasks.ReachLowOrbit.Observe([&](const int32_t& v) { seen = v; });
  GameArchievementModel::Raise("ReachLowOrbit");  // as a vessel's milestone raises it
  GameArchievementModel::Raise("NoSuchTask");
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(store.GetInt("ReachLowOrbit"), 1);
}

TEST_F(Rewards, EveryShippedTemplateLoadsAndValidates) {
  const auto templates = items().GetBlueprintTemplates();
  ASSERT_GE(templates.size(), 3u);
  std::vector<std::filesystem::path> files;
  for (const auto& t : templates) {
    EXPECT_TRUE(system().LoadBlueprint(t.name).has_value()) << t.name;
    files.push_back(engine::files::DataDir() / kTemplateDesignFolder / t.fileName);
  }
  EXPECT_EQ(app::CheckBlueprintFiles(files), std::vector<std::string>{});
  EXPECT_FALSE(system().LoadBlueprint("No Such Template").has_value());
  EXPECT_FALSE(system().LoadBlueprint("").has_value());
  // A configuration naming a file outside its folder is skipped.
  EXPECT_TRUE(GameItemModel::ParseTemplates(R"([{"name":"x","fileName":"../../store.sqlite3"}])", "t").empty());
}

}  // namespace
}  // namespace apsis::rewards
