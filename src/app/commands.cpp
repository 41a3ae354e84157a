#include "app/commands.hpp"

namespace apsis::app {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"validate", "Check data files (the whole data folder when no path is given)", &SetupValidate},
      {"settings", "Read or change a setting: settings get|set|toggle NAME [0|1]", &SetupSettings},
      {"record", "Read or change a named record: record get|set|delete NAME [JSON]", &SetupRecord},
      {"shot", "Draw a scene headless into a PNG: shot [--scene NAME] [--size WxH] OUT.png", &SetupShot},
  };
  return commands;
}

}  // namespace apsis::app
