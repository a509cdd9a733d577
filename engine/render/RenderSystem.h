#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderOptions.h"

namespace engine {

class Window;

// The OpenGL 3.3 renderer. Each frame (its Render hook) it draws, at the Screen size: the main
// camera's background or the scene's sky material, the mesh renderers lit by the main Light
// and its ambient colour, the world sprites and particles blended back to front, the scene's
// exp2 fog over all of the world, and then the UI layout scaled into the window (UiScale), each
// widget turned by its z rotation (and its UI parents') about its RectTransform pivot. The
// picture stays in the renderer's own framebuffer: screenshots read it, and a window shows it
// by PresentToWindow before its swap. The GL context of `window` must stay current while the
// renderer lives.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Window& window, RenderOptions options = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The renderer made last and still alive, or null.
    static RenderSystem* Current();

    // False when its shaders did not build (logged); it then draws nothing.
    bool ready() const;
    Window& window() const;

    // Multisampling of the picture (0 or 1: none; clamped to what the driver offers) and its
    // size as a share of the Screen's (0.25..1; the window shows it stretched). Both take
    // effect at the next frame.
    void SetMsaaSamples(int samples);
    int msaaSamples() const;  // in use
    void SetRenderScale(float scale);
    float renderScale() const;

    void Render() override;
    // Draws the current state now, outside the frame loop.
    void RenderFrame();
    // Copies the last picture to the window's back buffer, scaled to the drawable.
    void PresentToWindow();
    // Draws the current state and writes it as a PNG; false, after logging why, when it cannot.
    bool Screenshot(const std::string& path);
    // The last drawn picture, RGBA with rows from the top.
    std::vector<std::uint8_t> ReadPixels(int* width, int* height) const;

    // Waits until the GL has finished everything drawn so far.
    void Finish();
    // Seconds the last frame's Render took: building and handing over the draw calls (the GL
    // may still be working on them; Finish waits for that).
    double lastRenderSeconds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
