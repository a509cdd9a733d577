/*
 * Adds the console commands that save a picture and that read or set the screen size. A screenshot
 * uses the current renderer if there is one, and otherwise an offscreen window and renderer kept
 * between calls. The two commands meet in the Screen size: a change made by one causes the other
 * to rebuild its offscreen pair.
 */
#include "app/RenderCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "app/Console.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace app {

namespace {

constexpr int kLargestSide = 8192;  // pixels: larger than any phone or monitor

// The headless run's renderer, made on the first screenshot and kept for the next ones.
struct Offscreen {
    // Both are null until the first offscreen picture. The renderer is built on the window, so it
    // must be released first wherever the two are dropped.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderSystem> renderer;
    ~Offscreen() {
        renderer.reset();  // before its context
    }
};

bool EndsWithPng(const std::string& path) {
    // Shorter names would make the subtraction below wrap. Case is ignored, so "shot.PNG" passes.
    if (path.size() < 4) {
        return false;
    }
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".png";
}

}  // namespace

void AddRenderCommands(Console& console) {
    // Shared, so that copies of the handler use the same window and renderer, which live as long
    // as the command does.
    auto offscreen = std::make_shared<Offscreen>();
    console.Register("screenshot", "screenshot FILE", 1, 1, [offscreen](const ConsoleCommand& c) {
        const std::string path = c.Text(0);
        if (!EndsWithPng(path)) {
            throw ConsoleError("screenshot: the file name must end in .png");
        }
        engine::RenderSystem* renderer = engine::RenderSystem::Current();
        if (!renderer) {
            // A `screen` change since the last picture: a new canvas at the new size.
            if (offscreen->window &&
                offscreen->window->DrawableSize() !=
                    glm::ivec2(engine::Screen::width(), engine::Screen::height())) {
                offscreen->renderer.reset();
                offscreen->window.reset();
            }
            if (!offscreen->window) {
                engine::WindowOptions options;
                options.offscreen = true;
                options.width = engine::Screen::width();
                options.height = engine::Screen::height();
                offscreen->window = engine::Window::Open(options);
                // A failed opening leaves the window null, so the next screenshot tries again.
                if (!offscreen->window) {
                    throw ConsoleError("screenshot: no OpenGL here (see the log)");
                }
                offscreen->renderer = std::make_unique<engine::RenderSystem>(*offscreen->window);
            }
            renderer = offscreen->renderer.get();
        }
        if (!renderer->Screenshot(path)) {
            throw ConsoleError("screenshot: " + path + " not written (see the log)");
        }
        int width = 0;
        int height = 0;
        // Called for the size it fills in, which the answer reports.
        renderer->ReadPixels(&width, &height);
        return nlohmann::json{{"file", path}, {"width", width}, {"height", height}};
    });

    // A phone turned, or another phone, without a window: the layout follows from the next frame.
    console.Register("screen", "screen [WIDTH HEIGHT]", 0, 2, [](const ConsoleCommand& c) {
        // The limits of 0 to 2 arguments let a single one through, so it is refused here.
        if (c.count() == 1) {
            throw ConsoleError("screen takes a width and a height, or nothing");
        }
        if (c.count() == 2) {
            const double width = c.Number(0);
            const double height = c.Number(1);
            for (const double side : {width, height}) {
                // Refuses NaN and fractions too: 8192 passes, 8193 and 100.5 do not. Both sides
                // are checked before the size is set, so a bad height leaves the width unchanged.
                if (!(side >= 1 && side <= kLargestSide) || side != std::floor(side)) {
                    throw ConsoleError(fmt::format(
                        "the screen's sides are whole pixels from 1 to {}", kLargestSide));
                }
            }
            engine::Screen::SetSize(static_cast<int>(width), static_cast<int>(height));
        }
        return nlohmann::json{{"width", engine::Screen::width()},
                              {"height", engine::Screen::height()}};
    });
}

}  // namespace app
