#pragma once

#include <glm/glm.hpp>

namespace engine {

// Per-instance data of a mesh drawn many times in one call.
struct MeshInstance {
    glm::mat4 model;
    glm::mat3 normalMatrix;  // inverse transpose of the model's upper 3x3
    glm::vec4 color;
};

}  // namespace engine
