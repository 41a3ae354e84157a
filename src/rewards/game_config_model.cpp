/*
 * Maps the four cheat modes onto saved settings. The getters load the setting on each call and do
 * not look at the copy in Ref, while the setters go through Write, which updates both. The model
 * keeps no state of its own, so it has nothing to load in OnInit.
 */
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

namespace {
using Saving::SettingKey;
// The setting, and the flight's copy of it, so a scene that has already read the settings follows.
void Write(SettingKey key, bool& copy, bool on) {
  Saving::SaveSetting(key, on);
  copy = on;
}
}  // namespace

// Each mode is an overload pair: without an argument it reads, with a bool it writes.
bool GameConfigModel::IsInfinityFuel() const { return Saving::LoadSetting(SettingKey::infiniteFuel); }
void GameConfigModel::IsInfinityFuel(bool on) { Write(SettingKey::infiniteFuel, Ref::infiniteFuel, on); }
bool GameConfigModel::IsNoDrag() const { return Saving::LoadSetting(SettingKey::noDrag); }
void GameConfigModel::IsNoDrag(bool on) { Write(SettingKey::noDrag, Ref::noDrag, on); }
bool GameConfigModel::IsNoGravity() const { return Saving::LoadSetting(SettingKey::noGravity); }
void GameConfigModel::IsNoGravity(bool on) { Write(SettingKey::noGravity, Ref::noGravity, on); }
bool GameConfigModel::IsUnbreakable() const { return Saving::LoadSetting(SettingKey::unbreakableParts); }
void GameConfigModel::IsUnbreakable(bool on) { Write(SettingKey::unbreakableParts, Ref::unbreakableParts, on); }

}  // namespace apsis::rewards
