// Feeds arbitrary bytes to the scene loader as a scene file. A file that loads is made live,
// every template is spawned and one frame runs, so what a hostile file can set reaches the hooks.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target scene_loader_fuzz
//   mkdir -p build/fuzz/corpus
//   build/fuzz/scene_loader_fuzz -max_total_time=60 -dict=tests/fuzz/scene_loader.dict \
//       build/fuzz/corpus tests/fuzz/corpus assets/scenes

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/RegisterAll.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"

namespace {

// Every kind of field a scene file can set, on one component.
class FuzzProbe : public engine::ComponentOf<FuzzProbe> {
public:
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    float level = 0;
    std::string label;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 color{0};
    engine::Ref<engine::Object> target;
    engine::Ref<FuzzProbe> other;
    std::vector<engine::Ref<engine::Object>> items;
    std::vector<std::vector<int>> grid;
    engine::ActionEvent onClick;
    engine::IntEvent onPick;
    void Press() { ++count; }
    void Pick(int n) { count += n; }
    void OnUpdate() override {
        onClick.Raise();
        onPick.Raise(1);
    }
};

void RegisterTypes(engine::Registry& registry) {
    registry.Add<FuzzProbe>("FuzzProbe")
        .Field("flag", &FuzzProbe::flag)
        .Field("count", &FuzzProbe::count)
        .Field("small", &FuzzProbe::small)
        .Field("level", &FuzzProbe::level)
        .Field("label", &FuzzProbe::label)
        .Field("v2", &FuzzProbe::v2)
        .Field("v3", &FuzzProbe::v3)
        .Field("color", &FuzzProbe::color)
        .Field("target", &FuzzProbe::target)
        .Field("other", &FuzzProbe::other)
        .Field("items", &FuzzProbe::items)
        .Field("grid", &FuzzProbe::grid)
        .Field("onClick", &FuzzProbe::onClick)
        .Field("onPick", &FuzzProbe::onPick)
        .Op("Press", &FuzzProbe::Press)
        .Op("Pick", &FuzzProbe::Pick);
}

engine::Engine& Runtime() {
    static engine::Engine* engine = [] {
        engine::Log::SetEchoToStderr(false);
        app::RegisterAll(engine::Registry::Get());
        RegisterTypes(engine::Registry::Get());
        return new engine::Engine();
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& engine = Runtime();
    engine::Log::ClearCapture();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadText(text, "Fuzz.json", "Fuzz");
    if (!scene) {
        const std::vector<std::string> errors = engine::Log::CapturedAt(engine::LogLevel::Error);
        if (errors.size() != 1) {
            // A refused file is exactly one error; show what came instead before stopping.
            std::fprintf(stderr, "refused with %zu errors:\n", errors.size());
            for (const std::string& e : errors) {
                std::fprintf(stderr, "  %s\n", e.c_str());
            }
            __builtin_trap();
        }
        return 0;
    }
    engine.ReplaceScene(std::move(scene));
    std::vector<engine::Object*> templates;
    for (const auto& [name, t] : engine.activeScene().templates()) {
        templates.push_back(t.get());
    }
    for (engine::Object* t : templates) {
        engine.Instantiate(*t);
    }
    engine.Frame(0.02f);
    engine.ReplaceScene(std::make_unique<engine::Scene>("Empty"));
    return 0;
}
