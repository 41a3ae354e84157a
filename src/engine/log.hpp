#pragma once
// Diagnostic log of the game: plain lines at information or error level.
#include <functional>
#include <string>
#include <spdlog/spdlog.h>

namespace apsis::engine {

enum class LogLevel { Info, Error };

// Tests install a sink to see what was logged; null restores the default.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void SetLogSink(LogSink sink);
void LogLine(LogLevel level, const std::string& line);

template <typename... Args>
void LogInfo(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  LogLine(LogLevel::Info, fmt::format(fmt, std::forward<Args>(args)...));
}

template <typename... Args>
void LogError(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  LogLine(LogLevel::Error, fmt::format(fmt, std::forward<Args>(args)...));
}

}  // namespace apsis::engine
