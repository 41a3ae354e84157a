#include "engine/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <memory>
#include <mutex>

namespace apsis::engine {
namespace {
// Lines come from worker threads too (the network, downloads): the sink is swapped and taken under
// a lock, and called outside it.
std::mutex g_sinkMutex;
std::shared_ptr<const LogSink> g_sink;

// Commands print their results on stdout, so every log line goes to stderr.
spdlog::logger& Logger() {
  static spdlog::logger logger("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  return logger;
}
}  // namespace

void SetLogSink(LogSink sink) {
  auto next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(g_sinkMutex);
  g_sink = std::move(next);
}

void LogLine(LogLevel level, const std::string& line) {
  std::shared_ptr<const LogSink> sink;
  {
    std::lock_guard lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) {
    (*sink)(level, line);
    return;
  }
  if (level == LogLevel::Error)
    Logger().error("{}", line);
  else
    Logger().info("{}", line);
}

}  // namespace apsis::engine
