#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/WindowOptions.h"

namespace engine {

// An SDL2 window with an OpenGL 3.3 core context, or the same context without a window when
// offscreen. One at a time; SDL and GL stay inside the .cpp.
class Window {
public:
    // Null, after logging why, when no window or GL context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool offscreen() const { return options_.offscreen; }
    const WindowOptions& options() const { return options_; }
    // The GL drawable in pixels, and the window in window coordinates (mouse events); the two
    // differ on high-density displays.
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;

    void MakeCurrent();
    void SwapBuffers();

    // SDL_Window* and SDL_GLContext, for the SDL input and inspector backends.
    void* nativeWindow() const { return window_; }
    // A modal error box over the window (or on its own when there is none), for what must stop
    // the game before it runs.
    static void ShowMessage(const Window* over, const std::string& message);
    void* glContext() const { return context_; }
    // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string RendererName() const;

private:
    explicit Window(const WindowOptions& options) : options_(options) {}

    WindowOptions options_;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
