/*
 * Owns the window and the renderer, input, sound and inspector that go with it, and drives the
 * engine one displayed frame at a time. Open comes first, then Attach, then repeated calls to
 * Frame until it returns false. The destructor detaches from the engine before it releases
 * anything, so an attached engine must outlive the runner.
 */
#include "app/WindowRunner.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Window.h"
#include "engine/render/Inspector.h"
#include "engine/render/RenderSystem.h"

namespace app {

WindowRunner::WindowRunner() = default;

WindowRunner::~WindowRunner() {
    if (engine_) {
        engine_->RemoveSystem(clicker_.get());
        engine_->RemoveSystem(renderer_.get());
    }
    // Clears the shared backend only if Open installed one.
    if (audio_) {
        engine::AudioBackend::Use(nullptr);
    }
    // GL objects go while their context lives.
    inspector_.reset();
    renderer_.reset();
    input_.reset();
    window_.reset();
}

bool WindowRunner::Open(const engine::WindowOptions& options) {
    window_ = engine::Window::Open(options);
    if (!window_) {
        return false;
    }
    engine::Log::Info(
        fmt::format("Window {}x{} on {}", options.width, options.height, window_->RendererName()));
    renderer_ = std::make_unique<engine::RenderSystem>(*window_);
    // The window stays set after this failure, and the destructor releases it.
    if (!renderer_->ready()) {
        return false;
    }
    input_ = std::make_unique<engine::SdlInput>(*window_);
    if (!options.offscreen) {
        inspector_ = std::make_unique<engine::Inspector>(*window_);
        // The filter keeps a pointer to this runner, so the runner must not move while input is in
        // use.
        input_->SetFilter([this](const void* event) { return inspector_->HandleEvent(event); });
    }
    clicker_ = std::make_unique<engine::ButtonClicker>();
    audio_ = engine::SdlMixerAudioBackend::Open();
    // Missing sound does not fail the opening; the backend already in use simply stays.
    if (audio_) {
        engine::AudioBackend::Use(audio_);
    }
    engine::UrlOpener::SetHeadless(false);
    engine::Haptics::SetHeadless(false);
    return true;
}

void WindowRunner::Attach(engine::Engine& engine) {
    // A second call does nothing, so the systems are not added twice.
    if (!window_ || engine_) {
        return;
    }
    engine_ = &engine;
    engine.AddSystem(clicker_.get());
    engine.AddSystem(renderer_.get());
}

bool WindowRunner::Frame(const std::function<bool()>& tick, bool unsavedProgress) {
    if (!window_ || !engine_) {
        return false;
    }
    const auto frameStart = std::chrono::steady_clock::now();
    input_->Poll();
    if (input_->quitRequested()) {
        return false;
    }
    // A tick takes the place of the engine's own timed frame and can end the run by returning
    // false.
    if (tick) {
        if (!tick()) {
            return false;
        }
    } else {
        // The first frame has no earlier one to measure from, so it gets a nominal length.
        float seconds = 1.0f / 60.0f;
        if (!first_) {
            seconds = std::chrono::duration<float>(frameStart - last_).count();
        }
        // A long stall advances the engine by at most kMaxFrameSeconds.
        engine_->Frame(std::clamp(seconds, 0.0f, kMaxFrameSeconds));
    }
    first_ = false;
    // Keeps the start of the frame, so the next measurement includes this frame's drawing and
    // swap.
    last_ = frameStart;
    renderer_->PresentToWindow();
    if (inspector_) {
        // Measured before the swap, so the inspector's figure leaves out that wait.
        const double frameSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        inspector_->Draw(frameSeconds, unsavedProgress ? "Progress could not be saved" : "");
    }
    const auto swapStart = std::chrono::steady_clock::now();
    window_->SwapBuffers();
    // The time spent in the swap is counted as GPU wait, which the frametime command reports.
    engine_->AddGpuWait(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - swapStart).count());
    return true;
}

void WindowRunner::ShowMessage(const std::string& message) {
    // The pointer is null when no window has been opened.
    engine::Window::ShowMessage(window_.get(), message);
}

}  // namespace app
