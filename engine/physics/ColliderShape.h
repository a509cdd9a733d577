#pragma once

#include <glm/glm.hpp>

namespace engine {

// The primitive a collider stands for, in its object's local units (before the object's scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    glm::vec3 size{1, 1, 1};  // box: full edge lengths
    float radius = 0.5f;      // sphere and capsule
    float height = 2;         // capsule: end to end, caps included
    int direction = 1;        // capsule axis: 0 = x, 1 = y, 2 = z

    friend bool operator==(const ColliderShape& a, const ColliderShape& b) {
        return a.kind == b.kind && a.size == b.size && a.radius == b.radius &&
               a.height == b.height && a.direction == b.direction;
    }
};

}  // namespace engine
