// Frame time of a lit city block drawn offscreen at 1280x720: 1,000 boxes under the sun and 100
// billboard sprites, split into the logic part of the frame and the renderer's part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/Material.h"
#include "engine/data/MemorySettingsStore.h"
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
    void OnUpdate() override { transform().TurnY(engine::Engine::Get().time().deltaTime * 30); }
};

void BuildScene(engine::Engine& engine) {
    engine::Object& cam = engine.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({0, 25, -60});
    cam.transform().SetEulerAngles({25, 0, 0});
    engine.CreateObject("Sun").AddComponent<engine::Light>().transform().SetEulerAngles(
        {50, -30, 0});
    auto colors = {std::make_shared<engine::Material>("Brick", glm::vec4(0.7f, 0.3f, 0.2f, 1)),
                   std::make_shared<engine::Material>("Stone", glm::vec4(0.6f, 0.6f, 0.6f, 1)),
                   std::make_shared<engine::Material>("Glass", glm::vec4(0.3f, 0.5f, 0.8f, 1))};
    int n = 0;
    for (int x = 0; x < 40; ++x) {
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
        o.transform().SetPosition({(i % 20 - 10) * 5.0f, 4, (i / 20) * 12.0f});
        auto& sprite = o.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = look;
        sprite.billboard = true;
    }
}

void BM_LitBoxesAndSprites(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    engine::Screen::SetSize(1280, 720);
    engine::RenderOptions renderOptions;
    renderOptions.msaaSamples = static_cast<int>(state.range(0));
    auto renderer = std::make_unique<engine::RenderSystem>(*window, renderOptions);
    {
        engine::Engine engine;
        // The shipped scenes keep records, rewards and settings.
        engine.SetSettings(std::make_shared<engine::MemorySettingsStore>());
        BuildScene(engine);
        engine.AddSystem(renderer.get());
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
        engine.RemoveSystem(renderer.get());
    }
    state.SetLabel(window->RendererName());
    renderer.reset();
}
BENCHMARK(BM_LitBoxesAndSprites)
    ->ArgName("msaa")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
