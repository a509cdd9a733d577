#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/WindowOptions.h"

namespace engine {
class ButtonClicker;
class Engine;
class Inspector;
class RenderSystem;
class SdlInput;
class SdlMixerAudioBackend;
class Window;
}  // namespace engine

namespace app {

// The windowed game: a resizable window with vsync, the renderer, SDL events fed to Input (and
// pointer clicks to buttons), the sound device and the F1 inspector. The main loop is Frame, one
// call per frame, so a host that owns the loop (the browser) can drive it.
class WindowRunner {
public:
    WindowRunner();
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Opens the window, the renderer and the sound device (the audio backend from here on), so
    // a scene loaded next already draws and sounds. False, after logging why, when no window can
    // be opened; no sound device is only a warning.
    bool Open(const engine::WindowOptions& options);
    // Joins the engine: the button clicks (after the engine's InputSystem, which must already be
    // added) and the renderer. Destroy the runner before the engine.
    void Attach(engine::Engine& engine);

    // One frame: window events, then `tick` (the console's step) or, without one, an engine frame
    // of the real time since the last, then the inspector and the swap. False once the window is
    // closed or `tick` says the run is over. With unsavedProgress the player sees "Progress could
    // not be saved" over the game.
    bool Frame(const std::function<bool()>& tick = {}, bool unsavedProgress = false);
    // A message box over the window (a second copy refused, say).
    void ShowMessage(const std::string& message);

    engine::RenderSystem* renderer() const { return renderer_.get(); }

private:
    static constexpr float kMaxFrameSeconds = 0.1f;  // a stall (a dragged window) is not a jump

    engine::Engine* engine_ = nullptr;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::RenderSystem> renderer_;
    std::unique_ptr<engine::SdlInput> input_;
    std::unique_ptr<engine::ButtonClicker> clicker_;
    std::unique_ptr<engine::Inspector> inspector_;
    std::shared_ptr<engine::SdlMixerAudioBackend> audio_;
    std::chrono::steady_clock::time_point last_;
    bool first_ = true;
};

}  // namespace app
