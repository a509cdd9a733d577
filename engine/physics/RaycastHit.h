#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Object;
class Rigidbody;

// The nearest hit of a ray. Transient like physics events: valid until the world changes.
struct RaycastHit {
    glm::vec3 point{0, 0, 0};
    glm::vec3 normal{0, 0, 0};  // unit surface normal at the point
    float distance = 0;         // metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider
    Object* object = nullptr;        // the collider's object
};

}  // namespace engine
