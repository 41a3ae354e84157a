/*
 * Turns the parsed command line into a deferred check of data files that prints each problem
 * found, then succeeds or fails on the total.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/commands.hpp"
#include "app/component_types.hpp"
#include "app/validators.hpp"

namespace apsis::app {

CommandRun SetupValidate(CLI::App& sub) {
  // Shared with the returned lambda: the parser fills the vector after this function has returned.
  auto paths = std::make_shared<std::vector<std::string>>();
  sub.add_option("paths", *paths, "Files or folders to check (none: the shipped data and your own folders)");
  return [paths] {
    RegisterComponentTypes();
    size_t count = 0;
    for (const ValidationArea& area : ValidatePaths(*paths)) {
      // The area for explicitly given paths has no label, so it gets no summary line.
      if (!area.label.empty()) {
        const size_t n = area.problems.size();
        const std::string found = n == 0 ? "no problems" : n == 1 ? "1 problem" : std::to_string(n) + " problems";
        std::printf("Checked %s (%s): %s\n", area.label.c_str(), area.folder.string().c_str(), found.c_str());
      }
      for (const std::string& p : area.problems) std::printf("%s\n", p.c_str());
      count += area.problems.size();
    }
    if (count == 0) std::printf("No problems found.\n");
    return count == 0;
  };
}

}  // namespace apsis::app
