/*
 * Declares the options and subcommands, parses the command line and runs the chosen subcommand, or
 * else the game with or without a window. Each subcommand's setup binds its options before parsing
 * and returns the function to run afterwards. The result becomes the exit code, and a bad command
 * line found while parsing or while running ends in the same message with usage.
 */
#include "app/program.hpp"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/commands.hpp"
#include "app/exit_codes.hpp"

namespace apsis::app {

namespace {

int BadCommandLine(const std::string& what, const CLI::App& app) {
  std::cerr << "apsis: " << what << "\n\n" << app.help();
  return kExitBadCommandLine;
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App app{"Apsis: build rockets and fly them through a planar solar system.", "apsis"};
  app.set_version_flag("--version", std::string("apsis ") + APSIS_VERSION);
  bool headless = false;
  int frames = 60;
  std::string scene;
  CLI::Option* headlessFlag = app.add_flag("--headless", headless, "Run without a window");
  // Refused without --headless or when negative; zero is accepted.
  app.add_option("--frames", frames, "Frames to run headless (1/60 s each; default 60)")
      ->check(CLI::NonNegativeNumber)
      ->needs(headlessFlag);
  app.add_option("--scene", scene, "Start in this scene instead of the first (MainMenu, Build, Game)")
      ->check(CLI::Validator(&CheckSceneName, "SCENE"));

  std::vector<std::pair<CLI::App*, CommandRun>> commands;
  for (const Command& c : Commands()) {
    CLI::App* sub = app.add_subcommand(c.name, c.description);
    commands.emplace_back(sub, c.setup(*sub));
  }
  // The usage of the subcommand being run, else the program's.
  auto usage = [&]() -> const CLI::App& {
    for (auto& [sub, run] : commands)
      if (sub->parsed()) return *sub;
    return app;
  };

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports help and version requests as exceptions with code 0, and exit prints their
    // text.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    return BadCommandLine(e.what(), usage());
  }
  try {
    bool done = false;
    // No parsed subcommand means the game itself was asked for.
    auto chosen = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.first->parsed(); });
    if (chosen != commands.end())
      done = chosen->second();
    else
      done = headless ? RunHeadless(frames, 1.0 / 60.0, scene) : RunWindowed(scene);
    return done ? kExitDone : kExitProblems;
  } catch (const CommandLineError& e) {
    return BadCommandLine(e.what(), usage());
  }
}

}  // namespace apsis::app
