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
// Writes 1 or 0 and flushes the store at once. False when the store refused: the player is told,
// and the value stays in effect and unflushed until a later flush stores it.
bool SaveSetting(SettingKey key, bool value);
bool HasSetting(SettingKey key);
// Flips the stored value, reading and writing in one transaction so that a toggle by another
// process in between is never lost; gives the new value. When the store refused, the player is
// told, the flip of the value this process sees is kept for a later flush, and *stored is false.
bool ToggleSetting(SettingKey key, bool* stored = nullptr);

// The message line's words when a setting or a record could not be stored.
inline constexpr const char* kSettingNotSavedMessage = "设置未能保存，稍后将重试";
inline constexpr const char* kRecordNotSavedMessage = "数据未能保存，稍后将重试";
// Tries again, without waiting on a lock, to store what earlier flushes could not; the scenes
// call it every few seconds.
void RetryUnsaved();

}  // namespace apsis::Saving
