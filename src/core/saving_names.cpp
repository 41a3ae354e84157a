/*
 * Maps setting and record keys to their store names and back, with two templates that each serve
 * both tables. A key is looked up by index, a name by a linear scan for the exact, case-sensitive
 * text.
 */
#include <array>

#include "core/saving_settings.hpp"

namespace apsis::Saving {
namespace {

// In declaration order of the enumerations; the store keys are exactly these names.
constexpr std::array<std::string_view, 16> kSettingNames = {
    "seenBuildInstructions", "seenGameInstructions", "seenMapInstructions",
    "seenTimewarpInstructions", "disableMusic", "disableSound", "disableAutoRotate",
    "disable60fps", "infiniteFuel", "noDrag", "unbreakableParts", "noGravity",
    "askedToRate1", "askedToRate2", "hasRated", "transferComplete",
};
// Renaming an entry would leave records stored under the old name out of reach.
constexpr std::array<std::string_view, 6> kSaveNames = {
    "ToLaunch", "PersistantGameSave", "Settings", "BuildQuicksaves", "GameQuicksaves", "CrashInfo",
};

template <typename Key, size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, Key key) {
  // The unsigned conversion turns a negative key into a huge index, so one comparison rejects both
  // ends of the range.
  const auto index = static_cast<size_t>(key);
  return index < N ? names[index] : std::string_view{};
}

// Key appears only in the return type and cannot be deduced, so callers must name it.
template <typename Key, size_t N>
std::optional<Key> FindIn(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace

std::string_view Name(SettingKey key) { return NameIn(kSettingNames, key); }
std::string_view Name(SaveKey key) { return NameIn(kSaveNames, key); }
std::optional<SettingKey> SettingKeyFromName(std::string_view name) {
  return FindIn<SettingKey>(kSettingNames, name);
}
std::optional<SaveKey> SaveKeyFromName(std::string_view name) {
  return FindIn<SaveKey>(kSaveNames, name);
}

}  // namespace apsis::Saving
