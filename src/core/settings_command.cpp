/*
 * Runs one settings or record action from text arguments and turns the outcome into an exit code.
 * Both commands resolve the name first, so an unknown name is refused before the action is even
 * looked at. Values asked for go to out and complaints go to err, which keeps out clean for a
 * calling script.
 */
#include "core/settings_command.hpp"

#include <string>

#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/json.hpp"
#include "engine/store.hpp"

namespace apsis {
namespace {

// Counts from 0 up to last, so last has to be the final enumerator and the enum may have no gaps
// or values of its own. An enumerator added after the one passed in is missing from the list until
// the caller is changed.
template <typename Key>
void ListNames(std::ostream& err, Key last) {
  err << "known names:";
  for (int i = 0; i <= static_cast<int>(last); ++i) err << ' ' << Saving::Name(static_cast<Key>(i));
  err << '\n';
}

}  // namespace

int SettingsCommand(std::string_view action, std::string_view name, std::string_view value,
                    std::ostream& out, std::ostream& err) {
  const auto key = Saving::SettingKeyFromName(name);
  if (!key) {
    err << "Unknown setting '" << name << "'; ";
    ListNames(err, Saving::SettingKey::transferComplete);
    return 1;
  }
  if (action == "get") {
    out << (Saving::LoadSetting(*key) ? 1 : 0) << '\n';
  } else if (action == "toggle") {
    Saving::ToggleSetting(*key);
    // Prints the setting as read back after the flip, so the caller sees the new value, not the
    // old one.
    out << (Saving::LoadSetting(*key) ? 1 : 0) << '\n';
  } else if (action == "set") {
    // Only these exact spellings count: "True" or "yes" ends in the refusal below and nothing is
    // written.
    if (value == "1" || value == "true") {
      Saving::SaveSetting(*key, true);
    } else if (value == "0" || value == "false") {
      Saving::SaveSetting(*key, false);
    } else {
      err << "A setting is 1 or 0 (true or false), not '" << value << "'\n";
      return 1;
    }
  } else {
    err << "Unknown action '" << action << "'; use get, set or toggle\n";
    return 1;
  }
  return 0;
}

int RecordCommand(std::string_view action, std::string_view name, std::string_view text,
                  std::ostream& out, std::ostream& err) {
  const auto key = Saving::SaveKeyFromName(name);
  if (!key) {
    err << "Unknown record '" << name << "'; ";
    ListNames(err, Saving::SaveKey::CrashInfo);
    return 1;
  }
  if (action == "get") {
    out << Ref::LoadJsonString(*key) << '\n';
  } else if (action == "set") {
    // Records are read back as JSON by the game, so malformed text never goes in.
    std::string error;
    if (!engine::ParseJson(text, &error)) {
      err << "Record " << name << " not written: " << error << '\n';
      return 1;
    }
    Ref::SaveJsonString(std::string(text), *key);
  } else if (action == "delete") {
    Ref::DeleteFile(*key);
    engine::Store::Main().Flush();  // one command is one session: keep what it did
  } else {
    err << "Unknown action '" << action << "'; use get, set or delete\n";
    return 1;
  }
  return 0;
}

}  // namespace apsis
