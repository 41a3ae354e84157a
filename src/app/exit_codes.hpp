#pragma once
// The program's one rule for exit codes, applied by Main alone: 0 the command did what was asked,
// 1 it found problems or could not do it, 2 the command line was bad (the usage is printed).
// Commands report the first two as true or false; a bad command line is either refused by the
// parser or, when only the running command can tell (a value that does not fit its action),
// thrown as CommandLineError.
#include <stdexcept>

namespace apsis::app {

enum ExitCode : int { kExitDone = 0, kExitProblems = 1, kExitBadCommandLine = 2 };

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace apsis::app
