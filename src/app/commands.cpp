/*
 * Holds the table of subcommands and the check of scene names given on the command line. A new
 * command needs a row here and its set-up function declared in the header.
 */
#include "app/commands.hpp"

#include "core/ref.hpp"

namespace apsis::app {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"validate", "Check data files (the shipped data and your own folders when no path is given)",
       &SetupValidate},
      {"settings", "Read or change a setting: settings get|set|toggle NAME [0|1]", &SetupSettings},
      {"record", "Read or change a named record: record get|set|delete NAME [JSON]", &SetupRecord},
      {"saves", "List and check a world's saves: saves [--world NAME]", &SetupSaves},
      {"fly", "Fly a design headless by a Lua program: fly BLUEPRINT [--program FILE] [--until S] [--report text|json]",
       &SetupFly},
      {"shot", "Draw a scene headless into a PNG: shot [--scene NAME] [--size WxH] OUT.png", &SetupShot},
  };
  return commands;
}

std::string CheckSceneName(const std::string& name) {
  std::string known;
  // Counts up from 0 until a value has no name, so the scene values must be contiguous: a gap
  // would cut off the scenes after it. An empty result means the name is accepted; an empty name
  // matches nothing and is refused.
  for (int i = 0; !Ref::SceneName(Ref::SceneType(i)).empty(); ++i) {
    if (Ref::SceneName(Ref::SceneType(i)) == name) return {};
    known += " " + std::string(Ref::SceneName(Ref::SceneType(i)));
  }
  return "no scene \"" + name + "\"; scenes:" + known;
}

}  // namespace apsis::app
