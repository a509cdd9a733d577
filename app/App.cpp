#include "app/App.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "adsdk/LocalAdService.h"
#include "adsdk/LocalAdServiceSettings.h"
#include "app/AdConsoleCommands.h"
#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/CoreCommands.h"
#include "app/RegisterAll.h"
#include "app/RenderCommands.h"
#include "app/WindowRunner.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Engine.h"
#include "engine/core/JobSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SystemClock.h"
#include "engine/data/DataFolderLock.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/SettingsStore.h"
#include "engine/data/SqliteSettingsStore.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "game/frontend/GameOptions.h"

namespace app {

namespace {

// The signal that asked the run to stop (SIGTERM, SIGINT), or 0. Read at frame boundaries.
std::atomic<int> stopSignal{0};

void RequestStop(int signal) {
    stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a script read from a pipe that waits gives up at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The exit status of a run a signal stopped, as a shell reports a process the signal killed.
int StatusAfter(int signal, int code) {
    return signal ? 128 + signal : code;
}

}  // namespace

int App::Main(int argc, const char* const* argv) {
    Options options;
    if (std::optional<int> code = Options::Parse(argc, argv, options)) {
        return *code;
    }
    std::unique_ptr<WindowRunner> window;
    if (!options.headless) {
        window = std::make_unique<WindowRunner>();
        if (!window->Open(engine::WindowOptions{})) {
            engine::Log::Warning("No window can be opened: running headless");
            window.reset();
            options.headless = true;
        }
    }
    CatchStopSignals();
    App app(options, std::cout);
    if (!app.Start()) {
        if (!app.alreadyRunning().empty()) {
            const std::string message =
                "Metrodrive is already running with " + app.alreadyRunning();
            std::cerr << message << std::endl;
            if (window) {
                window->ShowMessage(message);
            }
            return 2;
        }
        return 1;
    }
    if (window) {
        window->Attach(app.engine());
        const bool scripted = !options.script.empty() || options.autoplay;
        const std::function<bool()> tick = [&app] { return app.Tick(); };
        while (!stopSignal && window->Frame(scripted ? tick : std::function<bool()>(),
                                            app.engine().settings().Unsaved())) {
        }
        window.reset();  // before the engine
        const int code = app.Finish();
        return StatusAfter(stopSignal, code);
    }
    while (app.Tick()) {
    }
    const int code = app.Finish();
    return StatusAfter(stopSignal, code);
}

App::App(const Options& options, std::ostream& out) : options_(options), out_(out) {}

App::~App() {
    if (engine_ && input_) {
        engine_->RemoveSystem(input_.get());
    }
    ads_.reset();
    autoplay_.reset();
    console_.reset();
    engine_.reset();
    if (audio_) {
        engine::AudioBackend::Use(nullptr);
    }
}

bool App::Start() {
    const std::string dataDir =
        options_.dataDir.empty() ? engine::SqliteSettingsStore::DefaultDataDir() : options_.dataDir;
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    // One writer per data folder: a second copy would write over the first one's progress.
    folderLock_ = std::make_unique<engine::DataFolderLock>(dataDir);
    if (folderLock_->HeldElsewhere()) {
        alreadyRunning_ = dataDir;
        return false;
    }
    engine::Log::SetFile(dataDir + "/metrodrive.log");
    // The window's runner opened the sound device and chose the audio backend already.
    engine::UrlOpener::SetHeadless(options_.headless);
    engine::Haptics::SetHeadless(options_.headless);
    engine::SoundClip::SetDecodeOnLoad(!options_.headless);  // nothing is heard headless
    if (options_.seed) {
        engine::Random::Seed(*options_.seed);
    }
    if (options_.threads > 0) {
        engine::JobSystem::SetSharedThreadCount(options_.threads);
    }
    if (!options_.lang.empty()) {
        engine::Platform::SetLanguage(options_.lang);
    }

    engine_ = std::make_unique<engine::Engine>();
    engine_->SetSettings(std::make_shared<engine::SqliteSettingsStore>(
        engine::SqliteSettingsStore::FileIn(dataDir)));
    engine_->SetClock(std::make_shared<engine::SystemClock>());
    RegisterAll(engine::Registry::Get());
    if (options_.headless) {
        audio_ = std::make_shared<engine::RecordingAudioBackend>();
        engine::AudioBackend::Use(audio_);
        engine::UrlOpener::SetHeadless(true);
        engine::Haptics::SetHeadless(true);
    }
    input_ = std::make_unique<engine::InputSystem>();
    engine_->AddSystem(input_.get());

    loader_ = std::make_unique<engine::SceneLoader>();
    loader_->Install(*engine_);
    console_ = std::make_unique<Console>(*engine_, options_.frameSeconds, out_);
    AddCoreCommands(*console_, *loader_, audio_);
    AddRenderCommands(*console_);
    adsdk::LocalAdServiceSettings adDefaults;
    if (!options_.headless) {
        // In a window the player ends a shown ad on the ad card, unless told otherwise.
        adDefaults.end = adsdk::AdEnding::Player;
    }
    ads_ = StartLocalAdService(*engine_, dataDir, options_.ads, options_.seed, adDefaults);
    RegisterAdConsoleCommands(*console_);

    if (options_.script == "-") {
        script_ = &std::cin;
    } else if (!options_.script.empty()) {
        scriptFile_ = std::make_unique<std::ifstream>(options_.script);
        if (!*scriptFile_) {
            engine::Log::Error("Cannot read the script " + options_.script);
            return false;
        }
        script_ = scriptFile_.get();
    }
    // Volumes, graphics and language as the player left them, before the first scene shows.
    game::GameOptions::ApplyAll();
    if (!loader_->LoadNow(*engine_, options_.scene)) {
        return false;
    }
    engine::Log::Info(fmt::format("Scene {} loaded", engine_->activeScene().name()));
    if (options_.autoplay) {
        autoplay_ = std::make_unique<Autoplay>(*engine_, options_.frameSeconds, out_);
    }
    started_ = true;
    return true;
}

bool App::Tick() {
    if (!started_) {
        return false;
    }
    // A stop signal ends the run here, between two frames, even inside a long `frames`.
    if (stopSignal) {
        return false;
    }
    if (console_->Busy()) {
        console_->Step();
        return true;
    }
    if (console_->QuitRequested()) {
        return false;
    }
    if (autoplay_) {
        return autoplay_->Step();
    }
    if (!script_) {
        // Nothing to automate: the scene just runs, in real time, until interrupted.
        engine_->Frame(options_.frameSeconds);
        std::this_thread::sleep_for(std::chrono::duration<float>(options_.frameSeconds));
        return true;
    }
    std::string line;
    if (!std::getline(*script_, line)) {
        return false;
    }
    console_->Execute(line);
    return true;
}

int App::ExitCode() const {
    // Progress only in memory is a run that did not do what it said.
    if (engine_ && engine_->settings().Unsaved()) {
        return 1;
    }
    if (autoplay_) {
        return autoplay_->ExitCode();
    }
    return started_ && console_->AllOk() ? 0 : 1;
}

int App::Finish() {
    if (engine_ && !engine_->settings().Flush()) {
        engine::Log::Error("Progress could not be saved before exit; the last saved state stays");
    }
    return ExitCode();
}

}  // namespace app
