/*
 * Adds props to GameItemModel and turns an unlock request into a cheat flag in GameConfigModel. An
 * unlock picks its prop, texts and accessors from one ModeText row, stops if the flag is already
 * set, and otherwise hands GameItemSystem two callbacks: one sets the flag, the other opens a
 * video whose own callback sets it.
 */
#include "rewards/reward_commands.hpp"

#include "core/localization_manager.hpp"
#include "core/menu_manager.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

void AddPropCommand::Execute(Architecture& architecture) {
  architecture.GetModel<GameItemModel>().AddGameProp(prop_, count_);
}

AddInfiniteFuelPropCommand::AddInfiniteFuelPropCommand(int32_t count) : AddPropCommand(kInfiniteFuelProp, count) {}
AddNoDragPropCommand::AddNoDragPropCommand(int32_t count) : AddPropCommand(kNoDragProp, count) {}
AddNoGravityPropCommand::AddNoGravityPropCommand(int32_t count) : AddPropCommand(kNoGravityProp, count) {}

namespace {
struct ModeText {
  const char* prop;
  const char* start;  // nullptr: no messages
  const char* done;
  // Getter and setter share one overloaded name; the type of the field being filled picks the
  // overload, so get and set may name the same function.
  bool (GameConfigModel::*get)() const;
  void (GameConfigModel::*set)(bool);
};

ModeText TextOf(CheatMode mode) {
  switch (mode) {
    case CheatMode::InfiniteFuel:
      return {kInfiniteFuelProp, "解锁无限燃料模式", "无限燃料模式已解锁！", &GameConfigModel::IsInfinityFuel,
              &GameConfigModel::IsInfinityFuel};
    case CheatMode::NoDrag:
      return {kNoDragProp, "解锁无阻力模式", "无阻力模式已解锁！", &GameConfigModel::IsNoDrag,
              &GameConfigModel::IsNoDrag};
    case CheatMode::NoGravity:
      return {kNoGravityProp, "解锁无重力模式", "无重力模式已解锁！", &GameConfigModel::IsNoGravity,
              &GameConfigModel::IsNoGravity};
    case CheatMode::Unbreakable:
      break;
  }
  // Unbreakable lands here with null texts, so Execute shows no messages for it.
  return {kUnbreakableProp, nullptr, nullptr, &GameConfigModel::IsUnbreakable, &GameConfigModel::IsUnbreakable};
}
}  // namespace

void UnlockModeCommand::Execute(Architecture& architecture) {
  const ModeText text = TextOf(mode_);
  auto& config = architecture.GetModel<GameConfigModel>();
  if (text.start) MenuManager::ShowMsg(Tr(text.start));
  // A second tap on a mode already on would spend a prop for nothing.
  if ((config.*text.get)()) {
    if (text.done) MenuManager::ShowMsg(Tr(text.done));
    return;
  }
  // The video callback copies the model pointer and setter because it may run after Execute has
  // returned. The other callback captures locals by reference and must run before then.
  GameConfigModel* model = &config;
  const auto set = text.set;
  architecture.GetSystem<GameItemSystem>().UseProp(
      text.prop, 1,
      [&] {
        (config.*set)(true);
        if (text.done) MenuManager::ShowMsg(Tr(text.done));
      },
      [model, set] { ChannelBridge::openVideo([model, set] { (model->*set)(true); }); });
}

}  // namespace apsis::rewards
