#pragma once

#include <glm/glm.hpp>

namespace engine {

// A vertex of the quads built each frame: world sprites, particles and UI.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;  // v = 0 at the top of the texture
    glm::vec4 color;
};

}  // namespace engine
