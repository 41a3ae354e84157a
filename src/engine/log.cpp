#include "engine/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace apsis::engine {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}

// Commands print their results on stdout, so every log line goes to stderr.
spdlog::logger& Logger() {
  static spdlog::logger logger("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  return logger;
}
}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void LogLine(LogLevel level, const std::string& line) {
  if (auto& sink = Sink()) {
    sink(level, line);
    return;
  }
  if (level == LogLevel::Error)
    Logger().error("{}", line);
  else
    Logger().info("{}", line);
}

}  // namespace apsis::engine
