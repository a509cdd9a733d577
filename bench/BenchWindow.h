#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace bench {

// The offscreen window the drawing benchmarks draw into, with the screen at 1280x720 and the log
// kept off the benchmark's output; null (and the benchmark skipped) where there is no OpenGL.
inline std::unique_ptr<engine::Window> OpenBenchWindow(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    engine::Screen::SetSize(1280, 720);
    return window;
}

}  // namespace bench
