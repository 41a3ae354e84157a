#pragma once
// Boolean settings and named JSON records kept in the persistent key-value store.
// `Saving` is a namespace so the save folders (src/save/) can add their operations beside these.
#include <optional>
#include <string_view>

namespace apsis::Saving {

// Stored as the integer 1 (true) or 0 (false) under the value's name.
enum class SettingKey {
  seenBuildInstructions,
  seenGameInstructions,
  seenMapInstructions,
  seenTimewarpInstructions,
  disableMusic,
  disableSound,
  disableAutoRotate,
  disable60fps,
  infiniteFuel,
  noDrag,
  unbreakableParts,
  noGravity,
  askedToRate1,
  askedToRate2,
  hasRated,
  transferComplete,
};

// JSON text records, stored under the value's name.
enum class SaveKey {
  ToLaunch,
  PersistantGameSave,
  Settings,
  BuildQuicksaves,
  GameQuicksaves,
  CrashInfo,
};

std::string_view Name(SettingKey key);
std::string_view Name(SaveKey key);
std::optional<SettingKey> SettingKeyFromName(std::string_view name);
std::optional<SaveKey> SaveKeyFromName(std::string_view name);

// A setting never stored, or stored as anything but 1, reads false.
bool LoadSetting(SettingKey key);
// Writes 1 or 0 and flushes the store at once.
void SaveSetting(SettingKey key, bool value);
bool HasSetting(SettingKey key);
void ToggleSetting(SettingKey key);

}  // namespace apsis::Saving
