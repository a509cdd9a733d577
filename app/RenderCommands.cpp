#include "app/RenderCommands.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/Console.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace app {

namespace {

// The headless run's renderer, made on the first screenshot and kept for the next ones.
struct Offscreen {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderSystem> renderer;
    ~Offscreen() {
        renderer.reset();  // before its context
    }
};

bool EndsWithPng(const std::string& path) {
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
    auto offscreen = std::make_shared<Offscreen>();
    console.Register("screenshot", "screenshot FILE", 1, 1, [offscreen](const ConsoleCommand& c) {
        const std::string path = c.Text(0);
        if (!EndsWithPng(path)) {
            throw ConsoleError("screenshot: the file name must end in .png");
        }
        engine::RenderSystem* renderer = engine::RenderSystem::Current();
        if (!renderer) {
            if (!offscreen->window) {
                engine::WindowOptions options;
                options.offscreen = true;
                options.width = engine::Screen::width();
                options.height = engine::Screen::height();
                offscreen->window = engine::Window::Open(options);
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
        renderer->ReadPixels(&width, &height);
        return nlohmann::json{{"file", path}, {"width", width}, {"height", height}};
    });
}

}  // namespace app
