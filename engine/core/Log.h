#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log. Lines go to stderr (unless muted), to an optional file and to a capture that
// tests and the automation console read. One process-wide log: the game logs from anywhere.
// Written lines are "TIMESTAMP [level] text" with the text's control characters escaped, so one
// message is always one line; the file rotates at 1 MB, keeping three old files (FILE.1 newest).
class Log {
public:
    static void Info(const std::string& text) { Write(LogLevel::Info, text); }
    static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, const std::string& text);

    // Every line since the process started or the last ClearCapture.
    static const std::vector<LogLine>& Captured();
    static void ClearCapture();
    // Lines at a level in the capture, for tests.
    static std::vector<std::string> CapturedAt(LogLevel level);
    static bool Contains(const std::string& text);

    static void SetEchoToStderr(bool echo);
    // Appends to this file from now on; an empty path closes it.
    static void SetFile(const std::string& path);

    static const char* LevelName(LogLevel level);
    // Control characters as \n, \r, \t or \xHH.
    static std::string Escape(const std::string& text);
};

}  // namespace engine
