// printf-style logging with levels. Lines go to stderr unless a sink (a test,
// the trace) takes them.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The game's own log calls: info level.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; an empty sink restores stderr. Returns the old sink.
LogSink setLogSink(LogSink sink);
// Lines below this level are dropped (default: Info; Debug with ENGINE_DEBUG_LOG set).
void setLogLevel(LogLevel level);

}  // namespace engine

#define ENGINE_LOG_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::logMessage(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_DEBUG(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
