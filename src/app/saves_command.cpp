// "apsis saves": lists a world's saves (the persistent save first, then the quicksaves oldest
// first) with their clock and vessels, and checks each as the game would load it. Fails when any
// cannot be loaded.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "app/save_validation.hpp"
#include "engine/files.hpp"
#include "world/game_saver.hpp"
#include "save/object_file_utility.hpp"

namespace apsis::app {

CommandRun SetupSaves(CLI::App& sub) {
  auto world = std::make_shared<std::string>("main");
  sub.add_option("--world", *world, "The world (default main)");
  return [world] {
    if (world->empty() || ObjectFileUtility::Escape(*world) != *world || *world == "." || *world == "..") {
      std::cerr << "apsis saves: \"" << *world << "\" is not a world name\n";
      return false;
    }
    bool ok = true;
    for (const auto& file : WorldSaveFiles(*world)) {
      std::string why;
      std::vector<std::string> dropped;
      std::optional<std::string> text = engine::files::ReadText(file, &why, GameSaver::kMaxFileBytes);
      std::optional<GameSaver::Quicksave> save =
          text ? GameSaver::FromText(*text, file.string(), &why, &dropped) : std::nullopt;
      const std::string name = file.stem().string();
      if (!save) {
        std::cout << name << "\tcannot be loaded: " << why << '\n';
        ok = false;
        continue;
      }
      char clock[32];
      std::snprintf(clock, sizeof clock, "%.1f s", save->globalTime);
      std::cout << name << '\t' << clock << '\t' << save->vessels.size() << " vessels\t"
                << (save->mainVesselId >= 0 ? "controlled vessel " + std::to_string(save->mainVesselId) : "no controlled vessel")
                << '\n';
      for (const std::string& line : dropped) std::cout << "\t" << line << '\n';
    }
    return ok;
  };
}

}  // namespace apsis::app
