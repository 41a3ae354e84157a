#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/commands.hpp"
#include "app/component_types.hpp"
#include "app/validators.hpp"

namespace apsis::app {

CommandRun SetupValidate(CLI::App& sub) {
  auto paths = std::make_shared<std::vector<std::string>>();
  sub.add_option("paths", *paths, "Files or folders to check");
  return [paths] {
    RegisterComponentTypes();
    auto problems = ValidatePaths(*paths);
    for (auto& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) std::printf("No problems found.\n");
    return problems.empty() ? 0 : 1;
  };
}

}  // namespace apsis::app
