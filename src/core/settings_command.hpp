#pragma once
// Headless access to the settings and named records, for players, tools and tests:
//   apsis settings get|set|toggle NAME [0|1]
//   apsis record get|set|delete NAME [JSON]
// Each returns the exit code: 0 done, 1 refused (unknown name, bad value, malformed JSON).
#include <ostream>
#include <string_view>

namespace apsis {

int SettingsCommand(std::string_view action, std::string_view name, std::string_view value,
                    std::ostream& out, std::ostream& err);
int RecordCommand(std::string_view action, std::string_view name, std::string_view text,
                  std::ostream& out, std::ostream& err);

}  // namespace apsis
