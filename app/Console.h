#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ConsoleCommand.h"
#include "app/ConsoleError.h"

namespace engine {
class Engine;
}

namespace app {

// The automation console: one command a line, each answered by one JSON line,
// {"ok": true, ...} or {"ok": false, "error": "line 3: ..."}. A bad line never stops the run. A
// command whose writes the settings store could not save answers ok false, naming the key and
// the reason ("key", "reason").
//
// Commands come from a table that any folder extends:
//
//   console.Register("ad", "ad show|hide KIND", 2, 2, [](const ConsoleCommand& c) { ...; });
//
// A handler returns the answer's fields (an object, or null for none) or throws ConsoleError
// (FieldError and other exceptions are caught too). A handler that needs frames to pass before
// it can answer calls RunFramesThen; the console runs them one per Step, so the caller's frame
// loop (one call per frame) stays in charge.
class Console {
public:
    using Handler = std::function<nlohmann::json(const ConsoleCommand&)>;
    static constexpr int kAnyCount = -1;
    static constexpr std::size_t kMaxEcho = 200;

    Console(engine::Engine& engine, float frameSeconds, std::ostream& out);

    // Adds a verb, or replaces one of that name. usage ("click PATH") goes into the error for a
    // wrong argument count; maxArgs may be kAnyCount.
    void Register(const std::string& verb, const std::string& usage, int minArgs, int maxArgs,
                  Handler handler);
    // Any number of arguments; the handler checks them.
    void Register(const std::string& verb, Handler handler) {
        Register(verb, verb + " ...", 0, kAnyCount, std::move(handler));
    }
    bool Has(const std::string& verb) const { return commands_.count(verb) != 0; }

    // Runs frames, then answers with finish's fields. Only from inside a handler.
    void RunFramesThen(long long frames, std::function<nlohmann::json()> finish);

    // The next script line (numbered from 1). Blank lines and comments get no answer.
    void Execute(const std::string& line);
    // True while a command waits for frames; Step runs one of them.
    bool Busy() const { return framesLeft_ > 0; }
    void Step();

    // After `quit` the caller stops feeding lines.
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    bool AllOk() const { return failures_ == 0; }
    int failures() const { return failures_; }

    engine::Engine& engine() { return engine_; }
    float frameSeconds() const { return frameSeconds_; }

private:
    struct Entry {
        std::string usage;
        int minArgs;
        int maxArgs;
        Handler handler;
    };

    void Answer(const nlohmann::json& fields);
    // error is capped at kMaxEcho characters; fields join the answer.
    void Fail(const std::string& error, const nlohmann::json& fields = nlohmann::json::object());
    template <class F>
    void Guarded(F&& f);

    engine::Engine& engine_;
    float frameSeconds_;
    std::ostream& out_;
    std::map<std::string, Entry> commands_;
    int line_ = 0;
    bool inHandler_ = false;
    long long framesLeft_ = 0;
    std::function<nlohmann::json()> finish_;
    bool deferred_ = false;
    bool quit_ = false;
    int failures_ = 0;
    int writeFailuresBefore_ = 0;  // the store's count when the running command began
};

}  // namespace app
