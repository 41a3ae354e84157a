#pragma once
// The program's entry: parses the command line and runs the game, a headless run or a subcommand.
#include <string>

namespace apsis::app {

// The exit code (app/exit_codes.hpp): 0 done, 1 a command found problems or could not run, 2 a
// bad command line.
int Main(int argc, char** argv);

// The game in its window until the player closes it, from the named scene (empty: the first).
// False when it could not run.
bool RunWindowed(const std::string& scene = {});
// frames frames of the named scene (empty: the first) without a window, each of frameTime seconds.
bool RunHeadless(int frames, double frameTime, const std::string& scene = {});

}  // namespace apsis::app
