// The game in a browser page: the desktop game's App and window runner, with the browser calling
// the frame function (requestAnimationFrame) and the saved data on IndexedDB. The page passes
// the command line (web/index.html); there is no console script in the browser.
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "app/Console.h"
#include "app/CoreCommands.h"
#include "app/Options.h"
#include "app/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "web/WebConsole.h"
#include "web/WebDisplay.h"
#include "web/WebSettingsStore.h"
#include "web/WebTilt.h"

namespace {

// Everything the page keeps between frames: main returns once the browser drives the loop.
struct WebGame {
    std::unique_ptr<app::WindowRunner> window;
    std::unique_ptr<app::App> app;
    std::unique_ptr<app::WebTilt> tilt;
    std::unique_ptr<app::WebDisplay> display;
    std::ostringstream consoleOut;  // the console's answers, for the page to pick up
    std::unique_ptr<app::WebConsole> console;
    bool shown = false;
    // Since the last `frametime`: milliseconds spent in the frame function, and between frames.
    int frames = 0;
    double workMs = 0;
    double lastStartMs = 0;
    double intervalMs = 0;
    int intervals = 0;
};

WebGame* game = nullptr;

void Fail(const char* why) {
    engine::Log::Error(why);
    EM_ASM(
        {
            if (Module.onGameFailed)
                Module.onGameFailed(UTF8ToString($0));
        },
        why);
}

void Frame() {
    const double startMs = emscripten_get_now();
    if (game->lastStartMs > 0) {
        game->intervalMs += startMs - game->lastStartMs;
        ++game->intervals;
    }
    game->lastStartMs = startMs;
    game->tilt->Feed();
    game->display->Feed();
    app::Console& console = game->app->console();
    // A console command that runs frames (`frames 10`) takes them from the browser's frames.
    const std::function<bool()> step = [&console] {
        console.Step();
        return true;
    };
    if (!game->window->Frame(console.Busy() ? step : std::function<bool()>())) {
        emscripten_cancel_main_loop();
        return;
    }
    if (!game->shown) {
        game->shown = true;
        EM_ASM({
            if (Module.onGameShown)
                Module.onGameShown();
        });
    }
    game->workMs += emscripten_get_now() - startMs;
    ++game->frames;
}

// The page's own console commands. `frametime`: the means over the frames since the last call
// (the benchmark in docs/web.md); the work is the frame function's own time, and the GL may go
// on with it afterwards, which the interval between frames shows. `tilt`: what the device's
// tilt feeds.
void AddPageCommands(app::Console& console) {
    console.Register("tilt", "tilt", 0, 0, [](const app::ConsoleCommand&) {
        return nlohmann::json{{"reported", game->tilt->reported()}, {"value", game->tilt->value()}};
    });
    // The engine's split of the same frames, with the page's own two figures.
    console.Register("frametime", "frametime", 0, 0, [](const app::ConsoleCommand&) {
        nlohmann::json answer = app::TakeFrameTimes(engine::Engine::Get());
        answer["workMs"] = game->frames > 0 ? game->workMs / game->frames : 0.0;
        answer["intervalMs"] = game->intervals > 0 ? game->intervalMs / game->intervals : 0.0;
        game->frames = game->intervals = 0;
        game->workMs = game->intervalMs = 0;
        return answer;
    });
}

}  // namespace

int main(int argc, char** argv) {
    // --console is the page's own (?console=1); the rest is the desktop game's command line.
    std::vector<char*> args;
    bool withConsole = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--console") == 0) {
            withConsole = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    // Without ?scene= the game's first scene: the menu, or the demo while there is no menu.
    std::string firstScene = "--scene";
    std::string firstSceneName;
    if (std::find_if(args.begin(), args.end(),
                     [](const char* a) { return std::strcmp(a, "--scene") == 0; }) == args.end()) {
        firstSceneName =
            std::filesystem::exists(std::string(METRODRIVE_SOURCE_DIR) + "/assets/scenes/Menu.json")
                ? "Menu"
                : "Demo";
        args.push_back(firstScene.data());
        args.push_back(firstSceneName.data());
    }
    app::Options options;
    if (app::Options::Parse(static_cast<int>(args.size()), args.data(), options)) {
        Fail("Bad arguments from the page");
        return 1;
    }
    options.headless = false;
    options.dataDir = app::WebSettingsStore::kDataDir;

    game = new WebGame;  // lives as long as the page
    game->window = std::make_unique<app::WindowRunner>();
    engine::WindowOptions window;
    window.vsync = false;  // the browser paces frames itself
    if (!game->window->Open(window)) {
        Fail("No WebGL 2 context");
        return 1;
    }
    game->app = std::make_unique<app::App>(options, game->consoleOut);
    if (!game->app->Start()) {
        Fail("The first scene did not load");
        return 1;
    }
    // The log goes to the browser's console only: a file in the saved folder would grow with
    // every visit and ride along with every save.
    engine::Log::SetFile("");
    std::remove((std::string(app::WebSettingsStore::kDataDir) + "/metrodrive.log").c_str());
    // The same file, from now on handed to IndexedDB after every change; what the first scene
    // wrote at its creation goes now.
    game->app->engine().SetSettings(std::make_shared<app::WebSettingsStore>());
    app::WebSettingsStore::Save();
    game->tilt = std::make_unique<app::WebTilt>();
    game->display = std::make_unique<app::WebDisplay>(game->window->renderer());
    if (withConsole) {
        game->console = std::make_unique<app::WebConsole>(game->app->console(), game->consoleOut);
        AddPageCommands(game->app->console());
        app::WebDisplay::AddCommands(game->app->console());
    }
    game->window->Attach(game->app->engine());
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
