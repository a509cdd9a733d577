/*
 * Registers the console's built-in commands as lambdas that check a parsed ConsoleCommand, act on
 * the engine and answer in JSON, with a ConsoleError for input they refuse. Commands that address
 * a component share one chain of lookups: the path gives the object, the type name gives a live
 * component with its registry entry, and that entry gives the field or operation. Most answers are
 * built at once, but frames and wait leave theirs to a callback handed to the console. The lambdas
 * refer to the console and its engine, so both must outlive the registered commands.
 */
#include "app/CoreCommands.h"

#include <cctype>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "app/Console.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldError.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneFileContext.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/SettingsStore.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"

namespace app {

namespace {

using nlohmann::json;

// Key names as the window reports them (SDL's names, lowercase) besides letters, digits, f1-f12
// and single punctuation characters.
constexpr const char* kOtherKeyNames =
    "space, return, escape, tab, backspace, delete, insert, home, end, pageup, pagedown, left, "
    "right, up, down, left shift, right shift, left ctrl, right ctrl, left alt, right alt, "
    "capslock, keypad enter";

// Works on a lowercase copy, so "F5" and "f5" both pass. A single character must be visible: " "
// is refused, and that key has to be written "space".
bool IsKeyName(std::string name) {
    for (char& ch : name) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (name.size() == 1) {
        return std::isgraph(static_cast<unsigned char>(name[0])) != 0;
    }
    // Comparing with the built name keeps out near misses such as "f0", "f13" and "f01".
    for (int f = 1; f <= 12; ++f) {
        if (name == fmt::format("f{}", f)) {
            return true;
        }
    }
    // Separators around both the list and the name make only whole names match: "shift" fails
    // although "left shift" is listed. A comma is refused first, or "space, return" would count as
    // one key.
    const std::string list = std::string(", ") + kOtherKeyNames + ", ";
    return name.find(',') == std::string::npos &&
           list.find(", " + name + ", ") != std::string::npos;
}

// Turns a failed lookup into a ConsoleError, so callers can use the reference without a null
// check.
engine::Object& FindObject(engine::Engine& engine, const std::string& path) {
    engine::Object* o = engine.Find(path);
    if (!o) {
        throw ConsoleError(fmt::format("no object \"{}\"", path));
    }
    return *o;
}

// A borrowed component and its registry entry, held for one command. Neither pointer is null once
// FindComponent has returned.
struct Target {
    engine::Component* component;
    const engine::TypeInfo* info;
};

// "PATH#Type": the first component of that registered type on the object.
Target FindComponent(engine::Engine& engine, const std::string& pathAndType) {
    // The last # separates the type, so object names may contain one: "/Cab#2/Door#Button" splits
    // into "/Cab#2/Door" and "Button". A missing # or nothing after it is an error.
    const std::size_t hash = pathAndType.rfind('#');
    if (hash == std::string::npos || hash + 1 == pathAndType.size()) {
        throw ConsoleError(fmt::format("expected PATH#Type, got \"{}\"", pathAndType));
    }
    const std::string type = pathAndType.substr(hash + 1);
    engine::Object& o = FindObject(engine, pathAndType.substr(0, hash));
    for (const auto& c : o.components()) {
        // A component that is no longer alive is passed over, and the search goes on to a later
        // live one of the same type.
        if (c->IsAlive() && c->TypeName() == type) {
            // The name can match a component that the registry does not know. Without an entry
            // there are no fields or operations to look in, so that is an error too.
            const engine::TypeInfo* info = engine::Registry::Get().Find(*c);
            if (!info) {
                throw ConsoleError(fmt::format("{} is not a registered type", type));
            }
            return {c.get(), info};
        }
    }
    throw ConsoleError(fmt::format("\"{}\" has no {} component", o.Path(), type));
}

// Returns a reference into the type's own field list. On a miss the error lists the names that
// would have worked, joined by commas.
const engine::FieldInfo& FindField(const Target& target, const std::string& name) {
    if (const engine::FieldInfo* field = target.info->FindField(name)) {
        return *field;
    }
    std::string names;
    for (const engine::FieldInfo& f : target.info->fields) {
        names += (names.empty() ? "" : ", ") + f.name;
    }
    throw ConsoleError(
        fmt::format("{} has no field \"{}\" (fields: {})", target.info->name, name, names));
}

// The same pattern as FindField, over the type's operations.
const engine::OperationInfo& FindOperation(const Target& target, const std::string& name) {
    if (const engine::OperationInfo* op = target.info->FindOperation(name)) {
        return *op;
    }
    std::string names;
    for (const engine::OperationInfo& o : target.info->operations) {
        names += (names.empty() ? "" : ", ") + o.name;
    }
    throw ConsoleError(
        fmt::format("{} has no operation \"{}\" (operations: {})", target.info->name, name, names));
}

// Finds the reason for a failure that was only logged. logIndex is the number of captured lines
// before the attempt, so older errors are not blamed.
std::string NewErrorSince(std::size_t logIndex) {
    const auto& lines = engine::Log::Captured();
    // Runs from the newest line back, with i one past the line it reads so the unsigned counter
    // cannot wrap. With logIndex 10 and 13 lines it reads 12, 11 and 10. If the capture has shrunk
    // below logIndex, nothing is read.
    for (std::size_t i = lines.size(); i > logIndex && i > 0; --i) {
        if (lines[i - 1].level == engine::LogLevel::Error) {
            return lines[i - 1].text;
        }
    }
    return "see the log";
}

}  // namespace

json TakeFrameTimes(engine::Engine& engine) {
    const engine::FrameCosts costs = engine.TakeFrameCosts();
    // With no frames counted the divisor is 1, which avoids dividing by zero. Otherwise a total of
    // 0.5 seconds over 100 frames becomes 5 ms.
    const double n = costs.frames > 0 ? costs.frames : 1;
    const auto ms = [n](double seconds) { return seconds * 1000 / n; };
    return json{{"frames", costs.frames},
                {"logicMs", ms(costs.logic)},
                {"physicsMs", ms(costs.physics)},
                {"renderMs", ms(costs.render)},
                {"gpuWaitMs", ms(costs.gpuWait)},
                {"frameMs", ms(costs.logic + costs.physics + costs.render + costs.gpuWait)}};
}

// The two numbers after each usage text are the fewest and most arguments. Handlers index their
// arguments on the strength of those limits, so change both together.
void AddCoreCommands(Console& console, const engine::SceneLoader& loader,
                     std::shared_ptr<engine::RecordingAudioBackend> audio) {
    engine::Engine& engine = console.engine();

    console.Register("frames", "frames N", 1, 1, [&console, &engine](const ConsoleCommand& c) {
        const long long n = c.Integer(0);
        if (n < 0) {
            throw ConsoleError("frames takes a count of 0 or more");
        }
        // The frame number and time are read when the callback runs, not when the command is
        // parsed. The handler itself returns a null JSON value.
        console.RunFramesThen(n, [&engine] {
            return json{{"frame", engine.time().frameCount}, {"time", engine.time().time}};
        });
        return json();
    });

    console.Register("frametime", "frametime", 0, 0,
                     [&engine](const ConsoleCommand&) { return TakeFrameTimes(engine); });

    console.Register("wait", "wait SECONDS", 1, 1, [&console, &engine](const ConsoleCommand& c) {
        const double seconds = c.Number(0);
        // Rounds up to whole frames, less a small tolerance for division error: a quotient of
        // 6.0000001 gives 6 frames, not 7, while 6.01 gives 7.
        const double frames = std::ceil(seconds / console.frameSeconds() - 1e-6);
        // The negated comparison also catches NaN, and the upper limit keeps the later cast to
        // long long in range.
        if (!(seconds >= 0) || !std::isfinite(frames) || frames > 1e9) {
            throw ConsoleError(fmt::format("cannot wait {} seconds", c.args[0]));
        }
        // Taken before the frames are requested and copied into the callback. The reported wait
        // can exceed the request because only whole frames are run.
        const double start = engine.time().unscaledTime;
        console.RunFramesThen(static_cast<long long>(frames), [&engine, start] {
            return json{{"frame", engine.time().frameCount},
                        {"waited", engine.time().unscaledTime - start}};
        });
        return json();
    });

    console.Register("click", "click PATH", 1, 1, [&engine](const ConsoleCommand& c) {
        engine::Object& o = FindObject(engine, c.Text(0));
        engine::Button* button = o.GetComponent<engine::Button>();
        if (!button) {
            throw ConsoleError(fmt::format("\"{}\" has no Button", o.Path()));
        }
        // A click that the button does not accept is reported as an error, so a script does not
        // carry on as if it had worked.
        if (!button->Click()) {
            throw ConsoleError(
                fmt::format("the button on \"{}\" is inactive or not interactable", o.Path()));
        }
        return json();
    });

    console.Register(
        "call", "call PATH#Type Op [ARGS...]", 2, Console::kAnyCount,
        [&engine](const ConsoleCommand& c) {
            const Target target = FindComponent(engine, c.Text(0));
            const engine::OperationInfo& op = FindOperation(target, c.Text(1));
            // Starts as an array so that an operation without arguments receives [] and not null.
            // The arguments begin at index 2, after the target and the operation name.
            json args = json::array();
            for (std::size_t i = 2; i < c.count(); ++i) {
                args.push_back(c.Value(i));
            }
            engine::SceneFileContext context(engine.activeScene(), &engine.keptScene());
            try {
                // Whatever standard exception the operation throws is given a "Type.Op: " prefix.
                // Argument parsing stays outside the try block and keeps its own message.
                return json{{"result", op.call(*target.component, args, context)}};
            } catch (const std::exception& e) {
                throw ConsoleError(fmt::format("{}.{}: {}", target.info->name, op.name, e.what()));
            }
        });

    console.Register("get", "get PATH#Type field", 2, 2, [&engine](const ConsoleCommand& c) {
        const Target target = FindComponent(engine, c.Text(0));
        return json{{"value", FindField(target, c.Text(1)).write(*target.component)}};
    });

    console.Register("set", "set PATH#Type field JSON", 3, 3, [&engine](const ConsoleCommand& c) {
        const Target target = FindComponent(engine, c.Text(0));
        const engine::FieldInfo& field = FindField(target, c.Text(1));
        // Parsed before the component is touched, so text that is not JSON leaves the field as it
        // was.
        const json value = c.Value(2);
        engine::SceneFileContext context(engine.activeScene(), &engine.keptScene());
        try {
            field.read(*target.component, value, context);
        } catch (const std::exception& e) {
            throw ConsoleError(fmt::format("{}.{}: {}", target.info->name, field.name, e.what()));
        }
        // Read back from the component, so the answer shows the field's value after the change and
        // not an echo of the argument.
        return json{{"value", field.write(*target.component)}};
    });

    console.Register("active", "active PATH", 1, 1, [&engine](const ConsoleCommand& c) {
        engine::Object& o = FindObject(engine, c.Text(0));
        return json{{"active", o.activeInHierarchy()}, {"activeSelf", o.activeSelf()}};
    });

    console.Register("text", "text PATH", 1, 1, [&engine](const ConsoleCommand& c) {
        engine::Object& o = FindObject(engine, c.Text(0));
        // Label is tried first, so an object with both components answers with the Label's text.
        if (const engine::Label* label = o.GetComponent<engine::Label>()) {
            return json{{"text", label->text}};
        }
        if (const engine::EngineText* text = o.GetComponent<engine::EngineText>()) {
            return json{{"text", text->text}};
        }
        throw ConsoleError(fmt::format("\"{}\" has no Label or EngineText", o.Path()));
    });

    console.Register("settings", "settings", 0, 0, [&engine](const ConsoleCommand&) {
        engine::SettingsStore& store = engine.settings();
        // Starts as an object so that an empty store answers {} and not null.
        json values = json::object();
        for (const std::string& key : store.Keys()) {
            // Picks the getter by the key's stored kind, which keeps integers as JSON numbers
            // instead of strings.
            if (store.IsIntKey(key)) {
                values[key] = store.GetInt(key);
            } else {
                values[key] = store.GetString(key);
            }
        }
        return json{{"settings", values}};
    });

    // The console owns the capture in the app: each `log` hands over what came since the last.
    console.Register("log", "log", 0, 0, [](const ConsoleCommand&) {
        json lines = json::array();
        for (const engine::LogLine& line : engine::Log::Captured()) {
            lines.push_back({{"level", engine::Log::LevelName(line.level)}, {"text", line.text}});
        }
        // Cleared only after every line has been copied into the answer, because the loop reads
        // the capture itself.
        engine::Log::ClearCapture();
        return json{{"lines", lines}};
    });

    // The handler holds a share of the recorder, which keeps it alive as long as the command. A
    // null one is reported when the command is used, so the command is registered either way.
    console.Register("sounds", "sounds", 0, 0, [audio](const ConsoleCommand&) {
        if (!audio) {
            throw ConsoleError("sounds are recorded only when headless");
        }
        json plays = json::array();
        for (const engine::SoundPlayRecord& p : audio->TakePlays()) {
            plays.push_back({{"clip", p.clip},
                             {"source", p.source},
                             {"time", p.gameTime},
                             {"oneShot", p.oneShot},
                             {"loop", p.loop},
                             {"muted", p.muted},
                             {"volume", p.volume},
                             {"pitch", p.pitch}});
        }
        return json{{"plays", plays}};
    });

    console.Register("timescale", "timescale [X]", 0, 1, [&engine](const ConsoleCommand& c) {
        if (c.count() == 1) {
            const double scale = c.Number(0);
            // Written as a negated range so that NaN is refused as well. Both 0 and 100 are
            // accepted.
            if (!(scale >= 0 && scale <= 100)) {
                throw ConsoleError("the time scale is a number from 0 to 100");
            }
            engine.time().timeScale = static_cast<float>(scale);
        }
        return json{{"timescale", engine.time().timeScale}};
    });

    console.Register("key", "key down|up NAME", 2, 2, [](const ConsoleCommand& c) {
        const bool down = c.Choice(0, {"down", "up"}) == 0;
        const std::string name = c.Text(1);
        if (!IsKeyName(name)) {
            throw ConsoleError(fmt::format(
                "argument 2 ({}) is not a key name; the key names are the letters, the digits, "
                "f1 to f12 and {}",
                name, kOtherKeyNames));
        }
        engine::Input::SetKey(name, down);
        return json();
    });

    console.Register("mouse", "mouse BUTTON down|up", 2, 2, [](const ConsoleCommand& c) {
        // The words repeat the numbers in the same order, so the remainder joins them: "left" is
        // index 3 and gives 0, "right" gives 1 and "middle" gives 2.
        const std::size_t button = c.Choice(0, {"0", "1", "2", "left", "right", "middle"}) % 3;
        const bool down = c.Choice(1, {"down", "up"}) == 0;
        engine::Input::SetMouseButton(static_cast<int>(button), down);
        return json();
    });

    console.Register("axis", "axis NAME VALUE", 2, 2, [](const ConsoleCommand& c) {
        const double value = c.Number(1);
        // Refuses NaN and infinity along with large values, before the value is narrowed to float.
        if (!(std::abs(value) <= 1e6)) {
            throw ConsoleError(fmt::format("axis value {} is out of range", c.args[1]));
        }
        engine::Input::SetAxis(c.Text(0), static_cast<float>(value));
        return json();
    });

    console.Register("types", "types", 0, 0, [](const ConsoleCommand&) {
        return json{{"types", engine::Registry::Get().Names()}};
    });

    // The loader is captured by copy, so the caller's object need not outlive the command.
    console.Register("load", "load SCENE", 1, 1, [&engine, loader](const ConsoleCommand& c) {
        const std::string scene = c.Text(0);
        // Must be taken before loading, so that NewErrorSince looks only at lines this load added.
        const std::size_t logIndex = engine::Log::Captured().size();
        if (!loader.LoadNow(engine, scene)) {
            throw ConsoleError(
                fmt::format("scene {} did not load: {}", scene, NewErrorSince(logIndex)));
        }
        return json{{"scene", engine.activeScene().name()}};
    });

    console.Register("quit", "quit", 0, 0, [&console](const ConsoleCommand&) {
        // Only asks the console to stop; this command still returns its answer normally.
        console.RequestQuit();
        return json();
    });
}

}  // namespace app
