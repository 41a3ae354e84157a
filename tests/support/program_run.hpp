#pragma once
// Runs the built program the way a player or modder would from a shell, without a shell between.
#include <filesystem>
#include <string>
#include <vector>

namespace apsis::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program could not start or died of a signal
  std::string out;    // standard output
  std::string err;    // standard error
  std::string all() const { return out + err; }
};

struct ProgramOptions {
  std::filesystem::path userDir;  // APSIS_USER_DIR for the run; the test's own when empty
};

// The program's path in this build.
std::string ProgramPath();
ProgramRun RunProgram(const std::vector<std::string>& args, const ProgramOptions& options = {});

}  // namespace apsis::testing
