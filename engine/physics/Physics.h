#pragma once

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;

// Queries on the running engine's physics world, for components that need no world of their own.
class Physics {
public:
    // Nearest solid collider along the ray from origin within maxDistance metres; triggers and
    // the body `ignore` are passed through. False when nothing is hit (or nothing physical exists).
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit, const Rigidbody* ignore = nullptr);
};

}  // namespace engine
