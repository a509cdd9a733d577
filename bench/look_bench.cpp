// The Metro line's look, before and after the models and shadows, side by side: the same view
// (behind the train at its first station, after Start) drawn offscreen at 1280x720 with 4x MSAA.
//   before: bench/scenes/MetroBefore.json, the scene as it shipped with boxes, shadows off
//   after:  assets/scenes/Metro.json with its models, shadows on (and off, to show their cost)
// The City and the Menu are measured too, for their draw calls.
// Counters: frame_ms (the whole frame, the GL's work included), cpu_ms (the processor time all of
// the process's threads, the GL's rasterizer threads too, spent on a frame: steadier than
// frame_ms on a loaded machine), main_ms (the part of cpu_ms on the game's own thread: the game,
// the GL's vertex work and binning; the rest is llvmpipe's rasterizer threads), draw_calls,
// triangles (the last frame's, the shadow map's included) and shadow_tris (the shadow map's
// alone: zero when the map was kept from the frame before), load_ms.
// LOOK_BENCH_MSAA sets the samples (4 by default), LOOK_BENCH_SHADOW_SIZE the shadow map's;
// LOOK_BENCH_SHOT=DIR writes each view's picture there as view<N>-shadows<S>.png, to look at.
// LOOK_BENCH_WARMUP=N runs N frames (60 by default) after the drive opens, before measuring:
// fewer under valgrind, whose instruction counts (LP_NUM_THREADS=0, the GL's work on the main
// thread) compare two builds where a loaded machine's times cannot.
// LOOK_BENCH_ASSETS=DIR reads the models, materials and sprites from DIR/assets instead (the
// scene files stay the tree's): the same views with other models, say last week's, side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/CoreCommands.h"
#include "app/RegisterAll.h"
#include "bench/BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSystem.h"

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The views measured: a scene file, the console lines that open its drive, and the train's view
// kept in the settings (-1: none kept, the scene's own first view).
struct View {
    const char* scene;
    const char* open;
    int trainView;
    const char* label;
};
const View kViews[] = {
    {METRODRIVE_SOURCE_DIR "/bench/scenes/MetroBefore.json", "click /Select/Start", -1,
     "Metro before"},
    {METRODRIVE_SOURCE_DIR "/assets/scenes/Metro.json", "click /Select/Start", 1,
     "Metro after, behind"},
    {METRODRIVE_SOURCE_DIR "/assets/scenes/City.json", "click /Select/SelectUI/Drive", -1,
     "City after"},
    {METRODRIVE_SOURCE_DIR "/assets/scenes/Menu.json", "frames 1", -1, "Menu after"},
    {METRODRIVE_SOURCE_DIR "/assets/scenes/Metro.json", "click /Select/Start", 0,
     "Metro after, cab"},
    {METRODRIVE_SOURCE_DIR "/assets/scenes/Metro Rush.json", "click /Select/Start", -1,
     "Metro Rush after"},
};

// Arguments: view (0 Metro before, 1 Metro after from behind as before, 2 City, 3 Menu, 4 Metro
// after from the cab, the first view a new player gets, 5 Metro Rush), shadows (0, 1).
void BM_MetroLook(benchmark::State& state) {
    static const bool registered = (app::RegisterAll(engine::Registry::Get()), true);
    (void)registered;
    std::unique_ptr<engine::Window> window = bench::OpenBenchWindow(state);
    if (!window) {
        return;
    }
    engine::RenderOptions renderOptions;
    renderOptions.msaaSamples =
        std::getenv("LOOK_BENCH_MSAA") ? std::atoi(std::getenv("LOOK_BENCH_MSAA")) : 4;
    renderOptions.shadows = state.range(1) != 0;
    if (const char* size = std::getenv("LOOK_BENCH_SHADOW_SIZE")) {
        renderOptions.shadowMapSize = std::atoi(size);
    }
    auto renderer = std::make_unique<engine::RenderSystem>(*window, renderOptions);
    {
        engine::Engine engine;
        // The shipped scenes keep records, rewards and settings.
        auto settings = std::make_shared<engine::MemorySettingsStore>();
        const View& view = kViews[state.range(0)];
        if (view.trainView >= 0) {
            settings->SetInt("TrainView", view.trainView);
        }
        engine.SetSettings(settings);
        engine.AddSystem(renderer.get());
        engine::SceneLoader loader;
        std::ostringstream out;
        app::Console console(engine, 1.0f / 60, out);
        app::AddCoreCommands(console, loader, nullptr);
        if (const char* assets = std::getenv("LOOK_BENCH_ASSETS")) {
            engine::Assets::SetRoot(assets);
        }
        engine::Model::ClearCache();
        const auto loadStart = std::chrono::steady_clock::now();
        // LOOK_BENCH_SCENE stands in for the after scene, to try a variant of it.
        const char* variant = std::getenv("LOOK_BENCH_SCENE");
        std::unique_ptr<engine::Scene> scene =
            loader.Load(state.range(0) == 1 && variant ? variant : view.scene);
        const double loadMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart)
                .count();
        if (!scene) {
            state.SkipWithError("the scene does not load");
            return;
        }
        engine.ReplaceScene(std::move(scene));
        const char* warmup = std::getenv("LOOK_BENCH_WARMUP");
        const std::string settle = std::string("frames ") + (warmup ? warmup : "60");
        for (const char* line : {"frames 2", view.open, settle.c_str()}) {
            console.Execute(line);
            while (console.Busy()) {
                console.Step();
            }
        }
        renderer->Finish();
        if (const char* dir = std::getenv("LOOK_BENCH_SHOT")) {
            renderer->Screenshot(std::string(dir) + "/view" + std::to_string(state.range(0)) +
                                 "-shadows" + std::to_string(state.range(1)) + ".png");
        }
        double total = 0;
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            renderer->Finish();
            total +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["frame_ms"] = total / frames * 1000;
        state.counters["cpu_ms"] =
            (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / frames * 1000;
        state.counters["main_ms"] =
            (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / frames * 1000;
        state.counters["draw_calls"] = renderer->lastDrawCalls();
        state.counters["triangles"] = static_cast<double>(renderer->lastTriangles());
        state.counters["shadow_tris"] = static_cast<double>(renderer->lastShadowTriangles());
        state.counters["load_ms"] = loadMs;
        engine.RemoveSystem(renderer.get());
    }
    state.SetLabel(kViews[state.range(0)].label);
    renderer.reset();
}
BENCHMARK(BM_MetroLook)
    ->ArgNames({"view", "shadows"})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({4, 1})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
