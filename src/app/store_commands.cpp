#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "core/settings_command.hpp"
#include "engine/store.hpp"

namespace apsis::app {
namespace {
struct Args {
  std::string action, name, value;
};

CommandRun Setup(CLI::App& sub, const char* valueHelp,
                 int (*run)(std::string_view, std::string_view, std::string_view, std::ostream&, std::ostream&)) {
  auto args = std::make_shared<Args>();
  sub.add_option("action", args->action, "get, set, toggle or delete")->required();
  sub.add_option("name", args->name, "The setting's or record's name")->required();
  sub.add_option("value", args->value, valueHelp);
  return [args, run] {
    int code = run(args->action, args->name, args->value, std::cout, std::cerr);
    if (!engine::Store::Main().Flush()) return 1;
    return code;
  };
}
}  // namespace

CommandRun SetupSettings(CLI::App& sub) { return Setup(sub, "0 or 1 (for set)", &SettingsCommand); }

CommandRun SetupRecord(CLI::App& sub) { return Setup(sub, "JSON text (for set)", &RecordCommand); }

}  // namespace apsis::app
