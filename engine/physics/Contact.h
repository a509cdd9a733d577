#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Object;
class Rigidbody;

// What OnContactEnter/OnContactStay hand to each side of a touching pair, seen from that side.
// The event data is transient: valid during the call only; keep a Ref, never these pointers.
struct Contact {
    Collider* collider = nullptr;      // the other side's collider
    Rigidbody* rigidbody = nullptr;    // the other side's body; null for a static collider
    Object* object = nullptr;          // the other collider's object
    Collider* thisCollider = nullptr;  // the collider of this side that touches
    glm::vec3 point{0, 0, 0};          // world position of the deepest contact point
    glm::vec3 normal{0, 0, 0};         // unit, from the other side's surface towards this side
    // This side's velocity minus the other side's, in m/s, as they were before the step that
    // found the contact (the solver has already separated them after it).
    glm::vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
