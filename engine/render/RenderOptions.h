#pragma once

namespace engine {

// How the renderer draws, set at creation and changeable later (RenderSystem::SetOptions).
struct RenderOptions {
    int msaaSamples = 4;           // 0 or 1: no multisampling; clamped to what the driver offers
    bool shadows = true;           // the main light's shadow map
    int shadowMapSize = 1024;      // texels a side; clamped to 256..4096
    float shadowDistance = 50.0f;  // metres in front of the camera that shadows cover
};

}  // namespace engine
