/*
 * Stores on/off settings as the integers 1 and 0, and tells the player when a change could not be
 * stored.
 */
#include "core/saving_settings.hpp"

#include "core/menu_manager.hpp"
#include "engine/store.hpp"

namespace apsis::Saving {

bool LoadSetting(SettingKey key) { return engine::Store::Main().GetInt(Name(key), 0) == 1; }

bool SaveSetting(SettingKey key, bool value) {
  engine::Store& store = engine::Store::Main();
  store.SetInt(Name(key), value ? 1 : 0);
  if (store.Flush()) return true;
  MenuManager::ShowMsg(kSettingNotSavedMessage);
  return false;
}

bool HasSetting(SettingKey key) { return engine::Store::Main().Has(Name(key)); }

bool ToggleSetting(SettingKey key, bool* stored) {
  engine::Store& store = engine::Store::Main();
  // Only 1 counts as on, as in LoadSetting: a missing setting or a stored 5 flips to 1.
  auto flipped = store.UpdateInt(Name(key), 0, [](int64_t v) -> int64_t { return v == 1 ? 0 : 1; });
  if (stored) *stored = flipped.has_value();
  if (flipped) return *flipped == 1;
  // The update was refused, so the value in effect is flipped and set without a flush, leaving
  // RetryUnsaved to store it later.
  const bool value = !LoadSetting(key);
  store.SetInt(Name(key), value ? 1 : 0);
  MenuManager::ShowMsg(kSettingNotSavedMessage);
  return value;
}

void RetryUnsaved() {
  engine::Store& store = engine::Store::Main();
  if (store.HasUnflushed()) store.Flush(nullptr, 0);
}

}  // namespace apsis::Saving
