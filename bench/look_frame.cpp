// One view of a shipped scene drawn offscreen at 1280x720 with the renderer's default options
// (4x MSAA; shadows where the renderer has them), its frames timed. It uses only what the engine
// has offered from its first renderer on, so the same file builds in an older checkout too:
// bench/look_old_build.py builds it there and here and times the old game's view against today's
// in one run.
//   look_frame SCENE OPEN TRAIN_VIEW FRAMES [SHOT.png]
// SCENE: a scene file; OPEN: the console line that opens its drive ("-" for none); TRAIN_VIEW: the
// train view kept in the settings (-1: none kept); FRAMES: frames timed after 60 to settle.
// Prints "frame_ms F cpu_ms C": the mean wall time of a frame with the GL's work finished, and the
// processor time of all the process's threads (llvmpipe's rasterizers too) per frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/CoreCommands.h"
#include "app/RegisterAll.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Fail(const char* why) {
    std::fprintf(stderr, "look_frame: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        return Fail("usage: look_frame SCENE OPEN TRAIN_VIEW FRAMES [SHOT.png]");
    }
    const std::string open = argv[2];
    const int trainView = std::atoi(argv[3]);
    const int frames = std::atoi(argv[4]);
    if (frames < 1) {
        return Fail("FRAMES must be at least 1");
    }
    engine::Log::SetEchoToStderr(false);
    app::RegisterAll(engine::Registry::Get());
    engine::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options);
    if (!window) {
        return Fail("no OpenGL context");
    }
    engine::Screen::SetSize(1280, 720);
    auto renderer = std::make_unique<engine::RenderSystem>(*window);
    double total = 0;
    double cpu = 0;
    {
        engine::Engine engine;
        auto settings = std::make_shared<engine::MemorySettingsStore>();
        if (trainView >= 0) {
            settings->SetInt("TrainView", trainView);
        }
        engine.SetSettings(settings);
        engine.AddSystem(renderer.get());
        engine::SceneLoader loader;
        std::ostringstream out;
        app::Console console(engine, 1.0f / 60, out);
        app::AddCoreCommands(console, loader, nullptr);
        std::unique_ptr<engine::Scene> scene = loader.Load(argv[1]);
        if (!scene) {
            return Fail("the scene does not load");
        }
        engine.ReplaceScene(std::move(scene));
        for (const std::string& line : {std::string("frames 2"), open, std::string("frames 60")}) {
            if (line == "-") {
                continue;
            }
            console.Execute(line);
            while (console.Busy()) {
                console.Step();
            }
        }
        renderer->Finish();
        if (argc > 5 && !renderer->Screenshot(argv[5])) {
            return Fail("the picture could not be written");
        }
        const double cpuStart = CpuSeconds();
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            renderer->Finish();
            total +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        cpu = CpuSeconds() - cpuStart;
        engine.RemoveSystem(renderer.get());
    }
    renderer.reset();
    std::printf("frame_ms %.3f cpu_ms %.3f\n", total / frames * 1000, cpu / frames * 1000);
    return 0;
}
