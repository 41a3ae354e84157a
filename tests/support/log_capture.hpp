#pragma once
// Collects what the game logs while it is alive.
#include <string>
#include <vector>

#include "engine/log.hpp"

namespace apsis::testing {

struct LogCapture {
  LogCapture() {
    engine::SetLogSink([this](engine::LogLevel level, const std::string& line) {
      (level == engine::LogLevel::Error ? errors : infos).push_back(line);
    });
  }
  ~LogCapture() { engine::SetLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors, infos;
};

}  // namespace apsis::testing
