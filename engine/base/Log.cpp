/*
 * Formats printf-style messages and hands each finished line to the installed sink, or to stderr
 * when there is none. Both public log calls go through emit(), which drops lines below the minimum
 * level before formatting them. One mutex guards the sink and stays held while a line is
 * delivered, so lines from several threads do not mix.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
LogLevel& minimumLevel() {
    static LogLevel level = std::getenv("ENGINE_DEBUG_LOG") ? LogLevel::Debug : LogLevel::Info;
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void emit(LogLevel level, const char* format, va_list args) {
    if (level < minimumLevel()) return;
    // The measuring pass uses up the copy, since a va_list cannot be read twice, and leaves args
    // for the second pass. "%d" with 42 needs 2 characters, so the buffer gets 3 for the
    // terminator.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return;
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    std::string line(buffer.data(), static_cast<size_t>(needed));

    std::lock_guard<std::mutex> lock(sinkMutex());
    // Runs with the mutex held, and that mutex is not recursive: a sink must not call setLogSink()
    // or log a line that passes the level.
    if (currentSink()) {
        currentSink()(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    }
}

}  // namespace

void logMessage(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Info, format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void setLogLevel(LogLevel level) {
    minimumLevel() = level;
}

}  // namespace engine
