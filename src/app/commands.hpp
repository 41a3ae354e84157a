#pragma once
// The program's subcommands ("apsis validate ...", ...). Each one is a row of the table in
// commands.cpp: its name, a one-line description and a set-up function that adds its options to its
// CLI11 sub-app and returns what runs once the command line is parsed (its result is the exit code).
#include <functional>
#include <vector>

namespace CLI {
class App;
}

namespace apsis::app {

using CommandRun = std::function<int()>;

struct Command {
  const char* name;
  const char* description;
  CommandRun (*setup)(CLI::App& sub);
};

const std::vector<Command>& Commands();

CommandRun SetupValidate(CLI::App& sub);
CommandRun SetupSettings(CLI::App& sub);
CommandRun SetupRecord(CLI::App& sub);
CommandRun SetupShot(CLI::App& sub);

}  // namespace apsis::app
