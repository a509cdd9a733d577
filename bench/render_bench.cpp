// Frame time drawn offscreen at 1280x720, split into the logic part of the frame and the
// renderer's part: a lit city block (1,000 boxes under the sun and 100 billboard sprites), and the
// shipped Metro and City scenes as the game runs them once a drive is open (every component type,
// the local ad service), split as the game's `frametime` splits them, the GL's own work (a finish
// after each frame) as the GPU's part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>

#include "adsdk/LocalAdService.h"
#include "app/Console.h"
#include "app/CoreCommands.h"
#include "app/RegisterAll.h"
#include "bench/BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/Material.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Sprite.h"

namespace {

// Some per-frame work on every box, as traffic and props would have.
class Spin : public engine::ComponentOf<Spin> {
public:
    // Scaling by deltaTime keeps the turn rate independent of the frame step: a step of 1/60 s
    // gives 30/60 = 0.5 per frame.
    void OnUpdate() override { transform().TurnY(engine::Engine::Get().time().deltaTime * 30); }
};

// The layout is fixed, with no random placement, so every run and both msaa settings draw the same
// scene.
void BuildScene(engine::Engine& engine) {
    engine::Object& cam = engine.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({0, 25, -60});
    cam.transform().SetEulerAngles({25, 0, 0});
    engine.CreateObject("Sun").AddComponent<engine::Light>().transform().SetEulerAngles(
        {50, -30, 0});
    // The boxes share these three materials instead of making one each, so 1,000 boxes split into
    // 334, 333 and 333 per material.
    auto colors = {std::make_shared<engine::Material>("Brick", glm::vec4(0.7f, 0.3f, 0.2f, 1)),
                   std::make_shared<engine::Material>("Stone", glm::vec4(0.6f, 0.6f, 0.6f, 1)),
                   std::make_shared<engine::Material>("Glass", glm::vec4(0.3f, 0.5f, 0.8f, 1))};
    int n = 0;
    for (int x = 0; x < 40; ++x) {
        // n runs on across both loops, so n = x * 25 + z. For x = 2, z = 3 it is 53: the height is
        // 1 + 53 % 5 = 4 and the material is 53 % 3 = 2, Glass. As 25 divides by 5, height depends
        // on z alone, while the materials shift by one from each x to the next.
        for (int z = 0; z < 25; ++z, ++n) {
            engine::Object& box = engine.CreateObject("Box");
            box.transform().SetPosition({(x - 20) * 3.0f, 1, z * 3.0f});
            box.transform().SetLocalScale({2, 1 + (n % 5), 2});
            auto& mesh = box.AddComponent<engine::MeshRenderer>();
            mesh.material = *(colors.begin() + n % 3);
            box.AddComponent<Spin>();
        }
    }
    std::shared_ptr<engine::Sprite> look = engine::Sprite::Named("Passenger");
    for (int i = 0; i < 100; ++i) {
        engine::Object& o = engine.CreateObject("Passenger");
        // Five rows of twenty, the row coming from integer division. For i = 47, x is (7 - 10) * 5
        // = -15 and z is 2 * 12 = 24.
        o.transform().SetPosition({(i % 20 - 10) * 5.0f, 4, (i / 20) * 12.0f});
        auto& sprite = o.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = look;
        sprite.billboard = true;
    }
}

void BM_LitBoxesAndSprites(benchmark::State& state) {
    std::unique_ptr<engine::Window> window = bench::OpenBenchWindow(state);
    if (!window) {
        return;
    }
    engine::RenderOptions renderOptions;
    renderOptions.msaaSamples = static_cast<int>(state.range(0));
    auto renderer = std::make_unique<engine::RenderSystem>(*window, renderOptions);
    {
        // The inner block ends the engine's life before renderer.reset() below. The renderer in
        // turn refers to the window, which is declared first and so is destroyed last.
        engine::Engine engine;
        // The shipped scenes keep records, rewards and settings.
        engine.SetSettings(std::make_shared<engine::MemorySettingsStore>());
        BuildScene(engine);
        engine.AddSystem(renderer.get());
        // One untimed frame, then a finish, so that first-frame work and its GL backlog stay out
        // of the first measured iteration.
        engine.Frame(1.0f / 60);
        renderer->Finish();
        double logic = 0;
        double render = 0;
        double submit = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            const auto drawn = std::chrono::steady_clock::now();
            renderer->Finish();  // the GL's own work counts as render time
            const auto end = std::chrono::steady_clock::now();
            // If Frame takes 5 ms, 2 of them in the renderer, and the finish takes 3 more, then
            // render gets 2 + 3 = 5, submit gets 2 and logic gets 5 - 2 = 3. Logic and render add
            // up to the whole iteration, and submit is a part of render.
            const double r =
                renderer->lastRenderSeconds() + std::chrono::duration<double>(end - drawn).count();
            render += r;
            submit += renderer->lastRenderSeconds();
            logic += std::chrono::duration<double>(drawn - start).count() -
                     renderer->lastRenderSeconds();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["logic_ms"] = logic / frames * 1000;
        state.counters["render_ms"] = render / frames * 1000;
        state.counters["submit_ms"] = submit / frames * 1000;  // render_ms spent on our side
        // The engine was given only a raw pointer, as the unique_ptr here keeps ownership, so the
        // system is taken out before the engine is destroyed.
        engine.RemoveSystem(renderer.get());
    }
    state.SetLabel(window->RendererName());
    renderer.reset();
}
// Real time makes the library measure by wall clock, so time spent blocked in Finish counts even
// when it uses no CPU.
BENCHMARK(BM_LitBoxesAndSprites)
    ->ArgName("msaa")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Both strings are literals, so copies of the struct held by the benchmark registration stay valid
// for the whole run.
struct ShippedScene {
    const char* name;
    const char* open;  // the console line that opens its drive
};

void BM_ShippedScene(benchmark::State& state, ShippedScene scene) {
    // The library calls this function several times, for both scenes and while it settles the
    // iteration count. The static's initializer registers the components on the first call only.
    static const bool registered = (app::RegisterAll(engine::Registry::Get()), true);
    (void)registered;
    std::unique_ptr<engine::Window> window = bench::OpenBenchWindow(state);
    if (!window) {
        return;
    }
    auto renderer = std::make_unique<engine::RenderSystem>(*window, engine::RenderOptions{});
    {
        // Held by pointer so that it can be destroyed by hand at the end of the block. By plain
        // scope order the ad service, declared later, would go first.
        auto engine = std::make_unique<engine::Engine>();
        engine->SetSettings(std::make_shared<engine::MemorySettingsStore>());
        auto ads =
            std::make_unique<adsdk::LocalAdService>(*engine, adsdk::LocalAdServiceSettings{}, 1);
        engine->AddSystem(renderer.get());
        engine::SceneLoader loader;
        std::ostringstream out;
        app::Console console(*engine, 1.0f / 60, out);
        app::AddCoreCommands(console, loader, nullptr);
        // Each line is stepped until the console is no longer busy before the next one starts, so
        // the click comes after the load and two frames. The last 120 frames run the open drive
        // for 120/60 = 2 s before timing.
        for (const std::string& line :
             {std::string("load \"") + scene.name + "\"", std::string("frames 2"),
              std::string(scene.open), std::string("frames 120")}) {
            console.Execute(line);
            while (console.Busy()) {
                console.Step();
            }
        }
        // One failed reply from any of the four lines skips the benchmark. The timed loop then
        // runs no iterations, but the code after it still runs.
        if (out.str().find("\"ok\":false") != std::string::npos) {
            state.SkipWithError(("the drive did not open: " + out.str()).c_str());
        }
        renderer->Finish();
        // The result is dropped on purpose: it clears the costs gathered while loading and warming
        // up, so the later call covers only the timed frames.
        engine->TakeFrameCosts();
        double gpu = 0;
        for (auto _ : state) {
            engine->Frame(1.0f / 60);
            const auto drawn = std::chrono::steady_clock::now();
            renderer->Finish();
            const double finish =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count();
            engine->AddGpuWait(finish);
            gpu += finish;
        }
        const engine::FrameCosts costs = engine->TakeFrameCosts();
        // After a skipped run no frames were counted, and dividing by 1 keeps the counters from
        // becoming 0/0.
        const double frames = costs.frames > 0 ? costs.frames : 1;
        state.counters["logic_ms"] = costs.logic / frames * 1000;
        state.counters["physics_ms"] = costs.physics / frames * 1000;
        state.counters["submit_ms"] = costs.render / frames * 1000;
        state.counters["gpu_ms"] = gpu / frames * 1000;
        // Not an average: this is the value the renderer holds after the last frame.
        state.counters["draw_calls"] = renderer->lastDrawCalls();
        engine->RemoveSystem(renderer.get());
        engine.reset();  // the scene's ad backend goes before the ad service
    }
    state.SetLabel(window->RendererName());
    renderer.reset();
}
// The scenes differ in the button that starts the drive, so each passes its own click line.
BENCHMARK_CAPTURE(BM_ShippedScene, Metro, ShippedScene{"Metro", "click /Select/Start"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ShippedScene, City, ShippedScene{"City", "click /Select/SelectUI/Drive"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// This defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
