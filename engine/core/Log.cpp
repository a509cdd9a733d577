#include "engine/core/Log.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace engine {

namespace {

struct LogState {
    std::vector<LogLine> capture;
    bool echo = true;
    std::unique_ptr<std::ofstream> file;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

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
    state.capture.push_back({level, text});
    if (state.echo) {
        std::cerr << "[" << LevelName(level) << "] " << text << "\n";
    }
    if (state.file) {
        *state.file << "[" << LevelName(level) << "] " << text << "\n";
        state.file->flush();
    }
}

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
    if (!path.empty()) {
        state.file = std::make_unique<std::ofstream>(path, std::ios::app);
        if (!*state.file) {
            state.file.reset();
            Write(LogLevel::Warning, "Cannot open log file " + path);
        }
    }
}

}  // namespace engine
