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
// camera's background or the scene's sky material with the main Light's sun, the mesh renderers
// (built-in meshes and models' nodes, batched into instanced draws by mesh and texture; of a node
// with distance levels, the level its size in the picture asks for, see LodGroup) lit by
// the main Light, shadowed by its shadow map when the options ask, and its ambient colour, the
// world sprites and particles blended back to front, the scene's exp2 fog over all of the world,
// and then the UI layout scaled into the window (UiScale), each widget turned by its z rotation
// (and its UI parents') about its RectTransform pivot. The picture stays in the renderer's own
// framebuffer: screenshots read it, and a window shows it by PresentToWindow before its swap. The
// GL context of `window` must stay current while the renderer lives.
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

    int msaaSamples() const;  // in use

    void Render() override;
    // Draws the current state now, outside the frame loop.
    void RenderFrame();
    // Multisampling from the next frame on: 0 or 1 none, else clamped to what the driver offers.
    void SetMultisampling(int samples);
    // The 3D world drawn at this part of the picture's resolution (0.25 to 1) and stretched to
    // it, the UI still at the full resolution: fewer pixels to shade on a phone. Below 1 the world
    // is not multisampled.
    void SetWorldScale(float scale);
    float worldScale() const;
    // Copies the last picture to the window's back buffer, scaled to the drawable.
    void PresentToWindow();
    // Draws the current state and writes it as a PNG; false, after logging why, when it cannot.
    bool Screenshot(const std::string& path);
    // The last drawn picture, RGBA with rows from the top.
    std::vector<std::uint8_t> ReadPixels(int* width, int* height) const;

    // Waits until the GL has finished everything drawn so far.
    void Finish();
    const RenderOptions& options() const;
    // Takes effect from the next frame (a changed MSAA count remakes the picture's buffers).
    void SetOptions(const RenderOptions& options);
    // GL draw calls the last frame made, the shadow pass's included.
    int lastDrawCalls() const;
    // Triangles the last frame drew, the shadow pass's included, and the shadow pass's alone
    // (zero when the map was kept from the frame before).
    long lastTriangles() const;
    long lastShadowTriangles() const;

    // Seconds the last frame's Render took: building and handing over the draw calls (the GL
    // may still be working on them; Finish waits for that).
    double lastRenderSeconds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
