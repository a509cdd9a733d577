#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"

namespace engine {

// A scene's fog and sky, from its file's "render" block. Fog zones change these at run time; the
// renderer reads them every frame.
struct RenderSettings {
    static RenderSettings& Of(const Scene& scene) { return scene.Data<RenderSettings>(); }

    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};  // RGBA, 0..1
    float fogDensity = 0.01f;                    // exponential fog, per metre
    std::string sky;                             // material name; empty: no sky material
};

}  // namespace engine
