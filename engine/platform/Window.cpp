/*
 * Opens an SDL window, or a hidden one on the offscreen driver, with a GL context, and closes both
 * again. Open starts video through StartVideo, sets the GL attributes, then creates the window and
 * the context in that order, logging the reason and returning null at the first of these that
 * fails. Which kind of video runs is kept in one file-wide variable that outlives each Window,
 * whose destructor frees just its own context and window.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/OpenGl.h"

namespace engine {

namespace {

void Fail(const std::string& what) {
    Log::Error(fmt::format("Window: {}: {}", what, SDL_GetError()));
}

// SDL's video subsystem and the GL library stay loaded once started, across windows, so
// reopening is cheap and the GL driver is never unloaded while it still holds memory of ours.
// They start afresh only when the other kind of window (offscreen or on a display) is asked for.
enum class Video { None, Display, Offscreen };
// Leaves None only once both the subsystem and the GL library are up, so None also stands for a
// failed start.
Video video = Video::None;

bool StartVideo(bool offscreen) {
    const Video wanted = offscreen ? Video::Offscreen : Video::Display;
    if (video == wanted) {
        return true;
    }
    // The driver is chosen when the subsystem starts, so a change of kind needs a full stop first.
    // That ends video for the whole process: no Window of the other kind may still be in use.
    if (video != Video::None) {
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video = Video::None;
    }
    if (offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        // Clears the hint an earlier offscreen start set, or a display window would get the
        // offscreen driver.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(offscreen ? "no offscreen video" : "no video");
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Fail("no OpenGL library");
        // Undoes the start above, so the next call begins again from None.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    video = wanted;
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    std::unique_ptr<Window> w(new Window(options));
    if (!StartVideo(options.offscreen)) {
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes while creating the window and context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!window) {
        Fail("cannot create the window");
        return nullptr;
    }
    w->window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Fail("no OpenGL 3.3 core context");
        return nullptr;  // the destructor closes the window
    }
    w->context_ = context;
#ifndef __EMSCRIPTEN__  // a WebGL 2 context is ES 3.0 or none at all
    // epoxy gives major * 10 + minor: 3.3 is 33, 4.6 is 46. It asks the context that
    // SDL_GL_CreateContext has just made current.
    if (epoxy_gl_version() < 33) {
        Log::Error(fmt::format("Window: OpenGL 3.3 needed, the driver gives {}.{}",
                               epoxy_gl_version() / 10, epoxy_gl_version() % 10));
        return nullptr;
    }
#endif
    // Offscreen skips this, as SwapBuffers does nothing there. A refused interval is logged only
    // when vsync was wanted, and the window still opens.
    if (!options.offscreen && SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::Warning(fmt::format("Window: no vsync: {}", SDL_GetError()));
    }
    return w;
}

Window::~Window() {
    // The context goes before its window; either is null when Open stopped early.
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void Window::SwapBuffers() {
    if (!options_.offscreen) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    }
}

std::string Window::RendererName() const {
    // Without a current context glGetString gives null, which std::string must not be built from.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void Window::ShowMessage(const Window* over, const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Metrodrive", message.c_str(),
                             over ? static_cast<SDL_Window*>(over->nativeWindow()) : nullptr);
}

}  // namespace engine
