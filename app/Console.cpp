/*
 * Turns script lines into handler calls and writes one JSON answer for each command. Execute
 * splits a line, checks its argument count and runs the handler; the answer is written at once
 * unless the handler called RunFramesThen, in which case Step runs one frame at a time and answers
 * after the last. Guarded turns exceptions from either path into a failure answer. The caller must
 * step until Busy is false before the next Execute.
 */
#include "app/Console.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"

namespace app {

Console::Console(engine::Engine& engine, float frameSeconds, std::ostream& out)
    : engine_(engine), frameSeconds_(frameSeconds), out_(out) {}

void Console::Register(const std::string& verb, const std::string& usage, int minArgs, int maxArgs,
                       Handler handler) {
    commands_[verb] = Entry{usage, minArgs, maxArgs, std::move(handler)};
}

void Console::RunFramesThen(long long frames, std::function<nlohmann::json()> finish) {
    if (!inHandler_) {
        throw std::logic_error("RunFramesThen outside a console handler");
    }
    // A negative count becomes 0. deferred_ records the call separately because a request for zero
    // frames still has to answer through finish.
    framesLeft_ = frames < 0 ? 0 : frames;
    finish_ = std::move(finish);
    deferred_ = true;
}

template <class F>
void Console::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // Drops pending frames, so a handler that throws after RunFramesThen does not leave the
        // console busy.
        framesLeft_ = 0;
        finish_ = nullptr;
        Fail(e.what());
    }
}

void Console::Execute(const std::string& text) {
    ++line_;
    // Thrown outside Guarded, so it reaches the caller instead of becoming an answer.
    if (Busy()) {
        throw std::logic_error("Execute while a command still runs frames");
    }
    Guarded([&] {
        std::string line = text;
        // Lines from text with Windows endings can arrive with a trailing carriage return.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> tokens = ConsoleCommand::Tokenize(line);
        if (tokens.empty()) {
            return;
        }
        ConsoleCommand command;
        command.line = line_;
        command.verb = tokens[0];
        command.args.assign(tokens.begin() + 1, tokens.end());
        auto it = commands_.find(command.verb);
        if (it == commands_.end()) {
            throw ConsoleError(fmt::format("unknown command \"{}\"", command.verb));
        }
        const Entry& entry = it->second;
        const int count = static_cast<int>(command.count());
        if (count < entry.minArgs || (entry.maxArgs != kAnyCount && count > entry.maxArgs)) {
            std::string counts;
            // Limits of 2 and 2 read "2", 1 and kAnyCount read "at least 1", and 1 and 3 read "1
            // to 3".
            if (entry.minArgs == entry.maxArgs) {
                counts = fmt::format("{}", entry.minArgs);
            } else if (entry.maxArgs == kAnyCount) {
                counts = fmt::format("at least {}", entry.minArgs);
            } else {
                counts = fmt::format("{} to {}", entry.minArgs, entry.maxArgs);
            }
            throw ConsoleError(fmt::format("{} takes {} argument(s), got {}; usage: {}",
                                           command.verb, counts, count, entry.usage));
        }
        deferred_ = false;
        inHandler_ = true;
        // Answer compares against this count, so write failures during deferred frames belong to
        // this command too.
        writeFailuresBefore_ = engine_.settings().WriteFailures();
        nlohmann::json fields;
        try {
            fields = entry.handler(command);
        } catch (...) {
            inHandler_ = false;
            throw;
        }
        inHandler_ = false;
        if (!deferred_) {
            Answer(fields);
        } else if (framesLeft_ == 0) {
            auto finish = std::move(finish_);
            Answer(finish());
        }
    });
}

void Console::Step() {
    if (!Busy()) {
        return;
    }
    engine_.Frame(frameSeconds_);
    if (--framesLeft_ == 0) {
        Guarded([&] {
            // finish_ is emptied before the call. The handler has already returned, so a finish
            // that calls RunFramesThen again throws and is answered as a failure.
            auto finish = std::move(finish_);
            finish_ = nullptr;
            Answer(finish ? finish() : nlohmann::json());
        });
    }
}

void Console::Answer(const nlohmann::json& fields) {
    if (!fields.is_null() && !fields.is_object()) {
        throw std::logic_error("a console handler returned a non-object");
    }
    // A command whose writes could not be saved did not do what it says, whatever it returned.
    const engine::SettingsStore& store = engine_.settings();
    if (store.WriteFailures() != writeFailuresBefore_) {
        const engine::SettingsWriteError& error = store.LastWriteError();
        Fail(
            fmt::format("progress could not be saved: setting \"{}\": {}", error.key, error.reason),
            {{"key", error.key}, {"reason", error.reason}});
        return;
    }
    // The ordered type keeps ok first; plain json would sort the keys.
    nlohmann::ordered_json answer = {{"ok", true}};
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            answer[it.key()] = it.value();
        }
    }
    out_ << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void Console::Fail(const std::string& error, const nlohmann::json& fields) {
    ++failures_;
    // Errors quote what they were given; a huge bad line is not echoed back whole.
    std::string text = error;
    // A 250-character error keeps its first 200 and gains a note of the total.
    if (text.size() > kMaxEcho) {
        const std::size_t total = text.size();
        text.resize(kMaxEcho);
        text += fmt::format("... ({} characters in all)", total);
    }
    nlohmann::ordered_json answer = {{"ok", false},
                                     {"error", fmt::format("line {}: {}", line_, text)}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        answer[it.key()] = it.value();
    }
    // Cutting the text can split a UTF-8 sequence, so dump replaces invalid bytes instead of
    // throwing. endl flushes each answer at once.
    out_ << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

}  // namespace app
