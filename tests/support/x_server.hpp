#pragma once
// Scene tests under a real X server: Xvfb started by xvfb-run for one command.
#include <unistd.h>

#include <string>

namespace apsis::testing {

// "xvfb-run ... " for a screen of SIZE (e.g. "1280x800x24"). xvfb-run -a looks for a free display
// from its start number, and runs started together race for the same one ("Can't open display"):
// each test process starts its search at a number of its own.
inline std::string XvfbRun(const std::string& size) {
  const int start = 100 + static_cast<int>(::getpid() % 4000) * 2;
  return "xvfb-run -a -n " + std::to_string(start) + " -s '-screen 0 " + size + "' ";
}

}  // namespace apsis::testing
