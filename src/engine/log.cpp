#include "engine/log.hpp"

namespace apsis::engine {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void LogLine(LogLevel level, const std::string& line) {
  if (auto& sink = Sink()) {
    sink(level, line);
    return;
  }
  if (level == LogLevel::Error)
    spdlog::error("{}", line);
  else
    spdlog::info("{}", line);
}

}  // namespace apsis::engine
