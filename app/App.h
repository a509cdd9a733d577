#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "app/Options.h"

namespace engine {
class DataFolderLock;
class Engine;
class InputSystem;
class RecordingAudioBackend;
class SceneLoader;
}  // namespace engine
namespace adsdk {
class LocalAdService;
}

namespace app {

class Autoplay;
class Console;

// The running game: services chosen from the options, the first scene, and the console fed from
// the script. Tick is the whole main loop body, one call per frame, so a host that owns the loop
// (the browser) can drive it.
class App {
public:
    // Parses the command line and runs to the end; the process's exit code: 0 when every console
    // command answered ok, 1 when one did not (or the scene did not load, or progress could not
    // be saved), 2 for bad arguments or a data folder another copy holds, 128 + the signal
    // after SIGTERM or SIGINT (which stop the run at the next frame boundary).
    static int Main(int argc, const char* const* argv);

    App(const Options& options, std::ostream& out);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // False when the first scene did not load (the error is logged).
    bool Start();
    // One frame of work: a frame of the command that runs frames, or the next script line, or a
    // frame of the autoplay (or, with neither, a frame at the frame rate). False once the run is
    // over.
    bool Tick();
    int ExitCode() const;
    // Writes what the store still holds pending, then gives ExitCode (1 if it could not).
    int Finish();
    // The data folder another copy of the game holds, when Start refused to run for that.
    const std::string& alreadyRunning() const { return alreadyRunning_; }

    Console& console() { return *console_; }
    engine::Engine& engine() { return *engine_; }

private:
    Options options_;
    std::ostream& out_;
    std::unique_ptr<std::istream> scriptFile_;
    std::istream* script_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::InputSystem> input_;
    std::shared_ptr<engine::RecordingAudioBackend> audio_;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<Autoplay> autoplay_;                  // --autoplay: plays instead of a script
    std::unique_ptr<adsdk::LocalAdService> ads_;          // destroyed before the engine
    std::unique_ptr<engine::DataFolderLock> folderLock_;  // released last, after the store
    std::string alreadyRunning_;
    bool started_ = false;
};

}  // namespace app
