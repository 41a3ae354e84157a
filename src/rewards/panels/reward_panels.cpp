/*
 * Runs the panels that hand out and spend rewards: a daily check-in, tasks and a choice of props,
 * with a shared notice that confirms what was won. A claim opens the notice with a text and an
 * action, and the props are added only when Agree runs that action. A check-in is used up before
 * the notice opens, while a task is marked claimed inside the action. The prop and task views
 * redraw from the models through listeners, which OnDestroy removes because they capture the
 * panel.
 */
#include "rewards/panels/reward_panels.hpp"

#include <sstream>

#include "buildscene/build.hpp"
#include "core/localization_manager.hpp"
#include "core/localization_text.hpp"
#include "core/menu_manager.hpp"
#include "engine/input/keys.hpp"
#include "engine/node.hpp"
#include "engine/ui/ui_text.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/game_models.hpp"
#include "rewards/reward_commands.hpp"

namespace apsis::rewards {

std::string TranslateRewardText(const std::string& text) {
  std::istringstream lines(text);
  std::string line, out;
  while (std::getline(lines, line)) {
    if (!out.empty()) out += '\n';
    // A whole line of the table, else its words before the count.
    const std::string whole = Tr(line);
    // Tr giving the line back unchanged is taken as no entry for it. "Fuel x 2" then splits at
    // index 4 into "Fuel x", which is translated, and "2", which is put back after a space. A line
    // without " x ", such as one ending in "x2", is kept whole.
    const size_t x = line.rfind(" x ");
    out += whole != line || x == std::string::npos ? whole : Tr(line.substr(0, x + 2)) + " " + line.substr(x + 3);
  }
  return out;
}

namespace keys = engine::keys;

// --- reward notice ---

void GetRewardPanel::RegisterType(engine::Registry& registry) {
  registry.Register<GetRewardPanel>("GetRewardPanel").Op("Agree", &GetRewardPanel::Agree);
}

GetRewardPanel& GetRewardPanel::SetDescription(const std::string& description) {
  if (auto* text = Label("Panel/Content/DescriptionText")) text->text = TranslateRewardText(description);
  return *this;
}

GetRewardPanel& GetRewardPanel::SetAgree(PanelAction action) {
  // Replaces the list instead of adding to it, so a notice that is still open and gets used again
  // runs just the latest action.
  _onAgreeEvent = {std::move(action)};
  return *this;
}

void GetRewardPanel::Update() {
  if (UseKey(keys::kReturn) || UseKey(keys::kEscape)) Agree();
}

void GetRewardPanel::Agree() {
  // Emptied before the actions run, so a second Agree finds nothing to run and a reward is given
  // once.
  const auto actions = std::exchange(_onAgreeEvent, {});
  for (const auto& a : actions)
    if (a) a();
  ClosePanel();
}

// --- check-in ---

void CheckInPanel::RegisterType(engine::Registry& registry) {
  registry.Register<CheckInPanel>("CheckInPanel")
      .Op("Close", &CheckInPanel::Close)
      .Op("ClaimVideo", &CheckInPanel::ClaimVideo)
      .Op("ClaimPlain", &CheckInPanel::ClaimPlain);
}

void CheckInPanel::InitPanel() {
  checkIn_ = CheckIn::Load();
  UpdateView();
}

void CheckInPanel::Update() {
  if (UseKey(keys::kEscape)) return Close();
  if (UseKey(keys::kReturn)) ClaimPlain();
}

bool CheckInPanel::Claimable() const { return checkIn_.CanClaim(std::chrono::system_clock::now()); }

void CheckInPanel::ClaimVideo() {
  if (!Claimable()) return;
  // A handle is captured instead of this, as the panel may be destroyed before the video ends; the
  // callback then does nothing.
  engine::Handle<CheckInPanel> self(this);
  ChannelBridge::openVideo([self] {
    if (self) self->GetReward(3);
  });
}

void CheckInPanel::ClaimPlain() {
  if (Claimable()) GetReward(1);
}

// Callers check Claimable first; times goes to Claim, 3 after a video and 1 without.
void CheckInPanel::GetReward(int times) {
  // Counted at once: a notice never confirmed still uses up the day.
  const CheckInReward reward = checkIn_.Claim(times, std::chrono::system_clock::now());
  UpdateView();
  if (reward.description.empty()) return;
  auto* notice = HGameUI::ShowPanel<GetRewardPanel>();
  if (!notice) return;
  // The props are copied into the action, so it works even if the check-in panel closes before the
  // notice is agreed.
  notice->SetDescription(reward.description).SetAgree([props = reward.props] {
    for (const auto& [prop, count] : props) CelvaneProj::Interface().SendCommand(AddPropCommand(prop, count));
  });
}

void CheckInPanel::UpdateView() {
  for (int day = 1; day <= 7; ++day) {
    const std::string path =
        (day == 7 ? std::string("Panel/7_DayImg") : "Panel/Days/" + std::to_string(day) + "_DayImg") + "/FinishImg";
    // With currentDay 3, days 1 to 3 pass the test (3 > 0, 3 > 1, 3 > 2) and day 4 does not (3 >
    // 3).
    if (engine::Node* mark = Element(path)) mark->SetActive(checkIn_.currentDay > day - 1);
  }
  const bool on = Claimable();
  SetButtonEnabled("Panel/RewardBtn", on);
  SetButtonEnabled("Panel/AgreeBtn", on);
}

void CheckInPanel::OnMainMenuStart() {
  if (CheckIn::Load().ShouldOpenPanel(std::chrono::system_clock::now())) HGameUI::ShowPanel<CheckInPanel>();
}

// --- props before launch ---

void GamePropPanel::RegisterType(engine::Registry& registry) {
  registry.Register<GamePropPanel>("GamePropPanel")
      .Op("UseFuel", &GamePropPanel::UseFuel)
      .Op("UseNoDrag", &GamePropPanel::UseNoDrag)
      .Op("UseNoGravity", &GamePropPanel::UseNoGravity)
      .Op("StartGame", &GamePropPanel::StartGame)
      .Op("Back", &GamePropPanel::Back);
}

void GamePropPanel::InitPanel() {
  SetMenuBack(true);
  // The listener outlives hiding and keeps the counts current; it holds this, so OnDestroy must
  // drop it.
  listener_ = EventChannel::Register<ChangedGameItemModelEvent>([this](const auto&) { UpdateView(); });
  UpdateView();
}

void GamePropPanel::OnDestroy() { EventChannel::Unregister(listener_); }

void GamePropPanel::ShowPanel(const PanelAction& action) {
  SetMenuBack(true);
  BasePanel::ShowPanel(action);
  UpdateView();
  ChannelBridge::changeState(8);
}

// Each use refreshes the view itself: the modes come from GameConfigModel, and the listener waits
// for item model events.
void GamePropPanel::UseFuel() { CelvaneProj::Interface().SendCommand(UnlockInfiniteFuelCommand{}); UpdateView(); }
void GamePropPanel::UseNoDrag() { CelvaneProj::Interface().SendCommand(UnlockNoDragCommand{}); UpdateView(); }
void GamePropPanel::UseNoGravity() { CelvaneProj::Interface().SendCommand(UnlockNoGravityCommand{}); UpdateView(); }

void GamePropPanel::HidePanel(const PanelAction& action) {
  SetMenuBack(false);
  BasePanel::HidePanel(action);
}

void GamePropPanel::ClosePanel(const PanelAction& action) {
  SetMenuBack(false);
  BasePanel::ClosePanel(action);
}

void GamePropPanel::Update() {
  if (UseKey(keys::kEscape)) return Back();
  if (UseKey(keys::kReturn)) StartGame();
}

void GamePropPanel::StartGame() {
  // Hidden first, so the menu backdrop flag is already off when the launch is tried.
  HidePanel();
  if (Build::main) Build::main->TryLaunch();
  ChannelBridge::changeState(2);
}

void GamePropPanel::UpdateView() {
  auto& items = CelvaneProj::Interface().GetSystem<GameItemSystem>();
  auto& config = CelvaneProj::Interface().GetModel<GameConfigModel>();
  struct Item {
    const char* path;
    const char* prop;
    bool on;
  } list[] = {{"PropList/FuelPropItem", kInfiniteFuelProp, config.IsInfinityFuel()},
              {"PropList/NoDragPropItem", kNoDragProp, config.IsNoDrag()},
              {"PropList/NoGravityPropItem", kNoGravityProp, config.IsNoGravity()}};
  for (const auto& item : list) {
    const int count = items.GetPropCount(item.prop);
    // With a count of 0 the row shows the video mark and "x 0".
    if (engine::Node* video = Element(std::string(item.path) + "/VideoImg")) video->SetActive(count <= 0);
    if (auto* text = Label(std::string(item.path) + "/Count")) text->text = "x " + std::to_string(count);
    if (auto* state = Label(std::string(item.path) + "/State")) state->text = item.on ? Tr("已开启") : "";
  }
}

// --- tasks ---

namespace {
// The rows are indexed by the numbers the Claim methods pass, 0 to 3, so their order must match.
// The value is a member pointer, which keeps the table constant and lets each use pick up the
// current model.
struct TaskRow {
  const char* holder;  // below "Panel/"
  Observable<int32_t> GameArchievementModel::*value;
  const char* notice;
  const char* prop;
  int count;
};
constexpr TaskRow kTasks[] = {
    {"Reach5KM", &GameArchievementModel::Reach5KM, "无限燃料加速券 x 1", kInfiniteFuelProp, 1},
    {"Reach10KM", &GameArchievementModel::Reach10KM, "无阻力加速券 x 1", kNoDragProp, 1},
    {"Reach15KM", &GameArchievementModel::Reach15KM, "无重力加速券 x 1", kNoGravityProp, 1},
    {"ReachLowOrbit", &GameArchievementModel::ReachLowOrbit, "无限燃料 x2", kInfiniteFuelProp, 2},
};
GameArchievementModel& Tasks() { return CelvaneProj::Interface().GetModel<GameArchievementModel>(); }
}  // namespace

void TaskPanel::RegisterType(engine::Registry& registry) {
  registry.Register<TaskPanel>("TaskPanel")
      .Op("Close", &TaskPanel::Close)
      .Op("Claim5KM", &TaskPanel::Claim5KM)
      .Op("Claim10KM", &TaskPanel::Claim10KM)
      .Op("Claim15KM", &TaskPanel::Claim15KM)
      .Op("ClaimLowOrbit", &TaskPanel::ClaimLowOrbit);
}

void TaskPanel::InitPanel() {
  SetMenuBack(true);
  for (const auto& row : kTasks) {
    Observable<int32_t>* value = &(Tasks().*row.value);
    observers_.emplace_back(value, value->Observe([this](const int32_t&) { UpdateView(); }));
  }
  UpdateView();
}

// Compares addresses before using a stored pointer, so a value belonging to a replaced model is
// never dereferenced.
void TaskPanel::OnDestroy() {
  // The architecture may have been replaced (tests); its values then have no observers to drop.
  for (const auto& [value, id] : observers_)
    for (const auto& row : kTasks)
      if (value == &(Tasks().*row.value)) value->Unobserve(id);
}

// No redraw is needed here: the observers stay attached while the panel is hidden.
void TaskPanel::ShowPanel(const PanelAction& action) {
  SetMenuBack(true);
  BasePanel::ShowPanel(action);
  ChannelBridge::changeState(7);
}

void TaskPanel::HidePanel(const PanelAction& action) {
  SetMenuBack(false);
  BasePanel::HidePanel(action);
}

void TaskPanel::ClosePanel(const PanelAction& action) {
  SetMenuBack(false);
  BasePanel::ClosePanel(action);
}

void TaskPanel::Update() {
  if (UseKey(keys::kEscape)) Close();
}

void TaskPanel::Claim(int task) {
  const TaskRow& row = kTasks[task];
  if ((Tasks().*row.value).Value() != GameArchievementModel::kAchieved) return;
  auto* notice = HGameUI::ShowPanel<GetRewardPanel>();
  if (!notice) return;
  const auto value = row.value;
  // The reward is neither given nor marked until the notice is agreed, so a notice left
  // unconfirmed leaves the task claimable. The action copies the row and does not use this, so it
  // still works after the task panel is closed.
  notice->SetDescription(row.notice).SetAgree([row, value] {
    // Claimed at most once, even when two notices were confirmed.
    if ((Tasks().*value).Value() != GameArchievementModel::kAchieved) return;
    CelvaneProj::Interface().SendCommand(AddPropCommand(row.prop, row.count));
    (Tasks().*value).Set(GameArchievementModel::kClaimed);
  });
}

void TaskPanel::UpdateView() {
  for (const auto& row : kTasks) {
    const std::string button = std::string("Panel/") + row.holder + "/AgreeBtn";
    const int32_t v = (Tasks().*row.value).Value();
    // Any value other than 0, 1 or 2 gives no key, and its row keeps the look it had.
    const char* key = v == 0 ? "Rewards.NotAchieved" : v == 1 ? "Rewards.ClaimNow" : v == 2 ? "Rewards.Claimed" : nullptr;
    if (!key) continue;
    // The label follows the language through its key.
    if (engine::Node* label = Element(button + "/Text"))
      if (auto* text = label->GetComponent<LocalizationText>()) text->key = key;
    SetButtonEnabled(button, v == GameArchievementModel::kAchieved);
  }
}

}  // namespace apsis::rewards
