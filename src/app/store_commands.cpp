// "apsis settings" and "apsis record": the settings and named records from the shell, for
// players, tools and tests. A write that the store refused (locked by another process, read-only,
// unopenable) is reported and fails the command; nothing of it is kept for later.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "app/exit_codes.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/json.hpp"
#include "engine/store.hpp"

namespace apsis::app {
namespace {

struct Args {
  std::string action, name, value;
  CLI::Option* valueOption = nullptr;
  bool hasValue() const { return valueOption->count() > 0; }
};

template <typename Key>
std::string KnownNames(Key last) {
  std::string names;
  for (int i = 0; i <= static_cast<int>(last); ++i) names += " " + std::string(Saving::Name(static_cast<Key>(i)));
  return names;
}

// Only `set` takes a value, and it must have one.
void CheckValueUse(const Args& a, const char* what) {
  if (a.action == "set" && !a.hasValue()) throw CommandLineError(std::string("set needs ") + what);
  if (a.action != "set" && a.hasValue()) throw CommandLineError(a.action + " takes no value (got \"" + a.value + "\")");
}

// The store could not be read: a value printed from it would be a guess.
bool StoreReadable(const char* command) {
  engine::Store& store = engine::Store::Main();
  if (store.persistent()) return true;
  std::cerr << "apsis " << command << ": the store cannot be read: " << store.lastError() << '\n';
  return false;
}

bool NotStored(const char* command, const std::string& name) {
  engine::Store& store = engine::Store::Main();
  std::cerr << "apsis " << command << ": the change to " << name << " was not stored: " << store.lastError() << '\n';
  store.DiscardUnflushed();
  return false;
}

std::shared_ptr<Args> AddArgs(CLI::App& sub, std::vector<std::string> actions, const std::string& names,
                              const char* valueHelp) {
  auto args = std::make_shared<Args>();
  sub.add_option("action", args->action, "One of the actions")->required()->check(CLI::IsMember(actions));
  sub.add_option("name", args->name, "One of:" + names)->required();
  args->valueOption = sub.add_option("value", args->value, valueHelp);
  return args;
}

bool RunSettings(const Args& a) {
  const auto key = Saving::SettingKeyFromName(a.name);
  if (!key) throw CommandLineError("unknown setting \"" + a.name + "\"; known:" + KnownNames(Saving::SettingKey::transferComplete));
  CheckValueUse(a, "1 or 0");
  if (a.action == "get") {
    if (!StoreReadable("settings")) return false;
    std::cout << (Saving::LoadSetting(*key) ? 1 : 0) << '\n';
    return true;
  }
  if (a.action == "toggle") {
    bool stored = false;
    const bool value = Saving::ToggleSetting(*key, &stored);
    if (!stored) return NotStored("settings", a.name);
    std::cout << (value ? 1 : 0) << '\n';
    return true;
  }
  bool value;
  if (a.value == "1" || a.value == "true")
    value = true;
  else if (a.value == "0" || a.value == "false")
    value = false;
  else
    throw CommandLineError("a setting is 1 or 0 (true or false), not \"" + a.value + "\"");
  return Saving::SaveSetting(*key, value) || NotStored("settings", a.name);
}

bool RunRecord(const Args& a) {
  const auto key = Saving::SaveKeyFromName(a.name);
  if (!key) throw CommandLineError("unknown record \"" + a.name + "\"; known:" + KnownNames(Saving::SaveKey::CrashInfo));
  CheckValueUse(a, "a JSON text");
  if (a.action == "get") {
    if (!StoreReadable("record")) return false;
    std::cout << Ref::LoadJsonString(*key) << '\n';
    return true;
  }
  if (a.action == "delete") {
    Ref::DeleteFile(*key);
    return engine::Store::Main().Flush() || NotStored("record", a.name);
  }
  // Records are read back as JSON by the game, so malformed text never goes in.
  std::string error;
  if (!engine::ParseJson(a.value, &error)) throw CommandLineError("record " + a.name + " is not JSON: " + error);
  return Ref::SaveJsonString(a.value, *key) || NotStored("record", a.name);
}

}  // namespace

CommandRun SetupSettings(CLI::App& sub) {
  auto args = AddArgs(sub, {"get", "set", "toggle"}, KnownNames(Saving::SettingKey::transferComplete), "0 or 1 (for set)");
  return [args] { return RunSettings(*args); };
}

CommandRun SetupRecord(CLI::App& sub) {
  auto args = AddArgs(sub, {"get", "set", "delete"}, KnownNames(Saving::SaveKey::CrashInfo), "JSON text (for set)");
  return [args] { return RunRecord(*args); };
}

}  // namespace apsis::app
