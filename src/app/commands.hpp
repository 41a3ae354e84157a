#pragma once
// The program's subcommands ("apsis validate ...", ...). Each one is a row of the table in
// commands.cpp: its name, a one-line description and a set-up function that adds its options to its
// CLI11 sub-app and returns what runs once the command line is parsed: true when it did what was
// asked, false when it found problems or could not (exit codes: app/exit_codes.hpp).
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace apsis::app {

using CommandRun = std::function<bool()>;

struct Command {
  const char* name;
  const char* description;
  CommandRun (*setup)(CLI::App& sub);
};

const std::vector<Command>& Commands();

// Refuses a --scene value that names no scene of the game (the message lists them).
std::string CheckSceneName(const std::string& name);

CommandRun SetupValidate(CLI::App& sub);
CommandRun SetupSettings(CLI::App& sub);
CommandRun SetupRecord(CLI::App& sub);
CommandRun SetupShot(CLI::App& sub);
CommandRun SetupSaves(CLI::App& sub);
CommandRun SetupFly(CLI::App& sub);

}  // namespace apsis::app
