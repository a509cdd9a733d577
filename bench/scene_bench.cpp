// Scene file reading: a long flat list of objects must cost time in proportion to its length.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneFileReader.h"

namespace {

std::string Siblings(int count) {
    std::string text = R"({"objects": [{"name": "Root", "children": [)";
    for (int i = 0; i < count; ++i) {
        text += (i ? ",{\"name\": \"C" : "{\"name\": \"C") + std::to_string(i) + "\"}";
    }
    return text + "]}]}";
}

// N siblings under one root, read into a scene; ns_per_object stays flat as N grows.
void BM_ReadSiblings(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    const std::string text = Siblings(count);
    for (auto _ : state) {
        std::unique_ptr<engine::Scene> scene =
            engine::SceneFileReader("Siblings.json", "Siblings").Read(text);
        benchmark::DoNotOptimize(scene.get());
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadSiblings)->Arg(10000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
