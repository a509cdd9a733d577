#pragma once

#include <glm/glm.hpp>

namespace engine {

// One live particle, in world space.
struct Particle {
    glm::vec3 position{0, 0, 0};
    glm::vec3 velocity{0, 0, 0};  // metres per second
    float age = 0;                // seconds
    float lifetime = 1;           // seconds
};

}  // namespace engine
