#pragma once

#include <string>

namespace engine {

// How to open the game's window.
struct WindowOptions {
    std::string title = "Metrodrive";
    int width = 1280;  // pixels
    int height = 720;
    // No window on any display: the same GL renderer into an offscreen surface (SDL's offscreen
    // video driver over EGL), for headless screenshots.
    bool offscreen = false;
    bool vsync = true;
    bool resizable = true;
};

}  // namespace engine
