#include "app/program.hpp"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/commands.hpp"

namespace apsis::app {

int Main(int argc, char** argv) {
  CLI::App app{"Apsis: build rockets and fly them through a planar solar system.", "apsis"};
  app.set_version_flag("--version", std::string("apsis ") + APSIS_VERSION);
  bool headless = false;
  int frames = 60;
  std::string scene;
  CLI::Option* headlessFlag = app.add_flag("--headless", headless, "Run without a window");
  app.add_option("--frames", frames, "Frames to run headless (1/60 s each; default 60)")
      ->check(CLI::NonNegativeNumber)
      ->needs(headlessFlag);
  app.add_option("--scene", scene, "Start in this scene instead of the first (MainMenu, Build, Game)");

  std::vector<std::pair<CLI::App*, CommandRun>> commands;
  for (const Command& c : Commands()) {
    CLI::App* sub = app.add_subcommand(c.name, c.description);
    commands.emplace_back(sub, c.setup(*sub));
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::cerr << "apsis: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  for (auto& [sub, run] : commands)
    if (sub->parsed()) return run();
  if (headless) return RunHeadless(frames, 1.0 / 60.0, scene);
  return RunWindowed(scene);
}

}  // namespace apsis::app
