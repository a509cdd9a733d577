/*
 * Records each message in memory and, when enabled, writes it as one escaped, timestamped line to
 * stderr and to a size-limited file. The calls share the single LogState from State(). SetFile
 * opens the file and counts what it already holds; Write adds to that count and calls Rotate
 * before a line would pass the limit.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace engine {

namespace {

// The log file rotates when it reaches this size: metrodrive.log.1 is the newest old one.
constexpr std::uintmax_t kRotateBytes = 1024 * 1024;
constexpr int kOldFiles = 3;

// file is null when no file is set or opening it failed; bytes counts what the open file holds and
// decides when to rotate.
struct LogState {
    std::vector<LogLine> capture;
    bool echo = true;
    std::unique_ptr<std::ofstream> file;
    std::string path;
    std::uintmax_t bytes = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

// UTC to the millisecond, so lines of runs on different machines line up.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", text, millis);
}

void Rotate(LogState& state) {
    state.file.reset();
    std::error_code ignored;
    std::filesystem::remove(state.path + "." + std::to_string(kOldFiles), ignored);
    for (int n = kOldFiles - 1; n >= 1; --n) {
        std::filesystem::rename(state.path + "." + std::to_string(n),
                                state.path + "." + std::to_string(n + 1), ignored);
    }
    std::filesystem::rename(state.path, state.path + ".1", ignored);
    state.file = std::make_unique<std::ofstream>(state.path, std::ios::app);
    state.bytes = 0;
    if (!*state.file) {
        state.file.reset();
    }
}

}  // namespace

std::string Log::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // As a signed char, UTF-8 bytes from 0x80 up would be negative and be escaped as control
        // characters; unsigned, they pass unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += ch;
        }
    }
    return out;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, const std::string& text) {
    LogState& state = State();
    // The capture takes the raw text, before escaping and even with both outputs off.
    state.capture.push_back({level, text});
    if (!state.echo && !state.file) {
        return;
    }
    // One line each, whatever the text holds: a name with a newline or an escape code cannot
    // forge a line or drive the terminal.
    const std::string line =
        fmt::format("{} [{}] {}\n", Timestamp(), LevelName(level), Escape(text));
    if (state.echo) {
        std::cerr << line;
    }
    if (state.file) {
        // A line longer than the limit still goes into an empty file, as rotating that would only
        // gain another empty one.
        if (state.bytes > 0 && state.bytes + line.size() > kRotateBytes) {
            Rotate(state);
        }
        // Rotate leaves file null if it cannot reopen the path.
        if (state.file) {
            *state.file << line;
            state.file->flush();
            state.bytes += line.size();
        }
    }
}

// Refers to the live list: later writes extend it and ClearCapture empties it, so copy what must
// last.
const std::vector<LogLine>& Log::Captured() {
    return State().capture;
}

void Log::ClearCapture() {
    State().capture.clear();
}

std::vector<std::string> Log::CapturedAt(LogLevel level) {
    std::vector<std::string> lines;
    for (const LogLine& line : State().capture) {
        if (line.level == level) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

bool Log::Contains(const std::string& text) {
    for (const LogLine& line : State().capture) {
        // Matches a whole unescaped message, not a part of one.
        if (line.text == text) {
            return true;
        }
    }
    return false;
}

void Log::SetEchoToStderr(bool echo) {
    State().echo = echo;
}

void Log::SetFile(const std::string& path) {
    LogState& state = State();
    state.file.reset();
    state.path = path;
    state.bytes = 0;
    if (!path.empty()) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // An existing file is appended to, so its size counts towards rotation; a missing one
        // gives an error and starts at 0.
        state.bytes = ec ? 0 : size;
        state.file = std::make_unique<std::ofstream>(path, std::ios::app);
        if (!*state.file) {
            state.file.reset();
            // file is already null here, so the warning reaches only the capture and, with echo
            // on, stderr.
            Write(LogLevel::Warning, "Cannot open log file " + path);
        }
    }
}

}  // namespace engine
