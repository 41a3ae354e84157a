#pragma once
// Scene tests under a real X server: Xvfb started by xvfb-run for one command.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace apsis::testing {

// "xvfb-run ... " for a screen of SIZE (e.g. "1280x800x24"). xvfb-run -a looks for a free display
// from its start number, and runs started together race for the same one ("Can't open display"):
// each test process starts its search at a number of its own.
inline std::string XvfbRun(const std::string& size) {
  const int start = 100 + static_cast<int>(::getpid() % 4000) * 2;
  return "xvfb-run -a -n " + std::to_string(start) + " -s '-screen 0 " + size + "' ";
}

// xvfb-run, xauth and xdotool are installed (scripts/setup installs them).
inline bool HaveXTools() {
  for (const char* tool : {"xvfb-run", "xdotool", "xauth"})
    if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) return false;
  return true;
}

// Runs a session script under its own Xvfb screen of SIZE with the given arguments (each quoted)
// and returns what it printed, stdout and stderr together.
inline std::string RunXSession(const std::string& size, std::initializer_list<std::string> args) {
  std::string command = XvfbRun(size);
  for (const std::string& a : args) command += "'" + a + "' ";
  command += "2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

}  // namespace apsis::testing
