#pragma once
// The program's entry: parses the command line and runs the game, a headless run or a subcommand.
namespace apsis::app {

// The exit code: 0 done, 1 a command found problems or could not run, 2 a bad command line.
int Main(int argc, char** argv);

// The game in its window until the player closes it.
int RunWindowed();
// frames frames of the first scene without a window, each of frameTime seconds.
int RunHeadless(int frames, double frameTime);

}  // namespace apsis::app
