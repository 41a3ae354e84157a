#include "core/saving_settings.hpp"

#include "engine/store.hpp"

namespace apsis::Saving {

bool LoadSetting(SettingKey key) { return engine::Store::Main().GetInt(Name(key), 0) == 1; }

void SaveSetting(SettingKey key, bool value) {
  engine::Store& store = engine::Store::Main();
  store.SetInt(Name(key), value ? 1 : 0);
  store.Flush();
}

bool HasSetting(SettingKey key) { return engine::Store::Main().Has(Name(key)); }

void ToggleSetting(SettingKey key) { SaveSetting(key, !LoadSetting(key)); }

}  // namespace apsis::Saving
