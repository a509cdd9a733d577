#pragma once

#include <glm/glm.hpp>

namespace engine {

// One vertex of a built-in mesh, laid out as the GL buffers take it.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;                 // v = 0 at the top of a texture, as sprite rows run
    glm::vec4 color{1, 1, 1, 1};  // a model's vertex colour (baked shading); white otherwise
};

}  // namespace engine
