#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/NotCopied.h"

namespace engine {

class Rigidbody;
struct ColliderEntry;

// Base of the box, sphere and capsule colliders. A collider moves with the nearest enabled
// Rigidbody on its object or a parent (all of that body's colliders form one compound shape);
// without one it is static. A trigger collider is passed through and reports OnTrigger* events
// instead of contacts. The collider is in the physics world exactly while it is enabled and its
// object active: deactivating or destroying it takes it out at once and no further events
// (not even an exit to the other side) come from it. Fields changed at run time are picked up at
// the next physics step.
class Collider : public Component {
public:
    glm::vec3 center{0, 0, 0};  // local to the object
    bool isTrigger = false;

    // The body this collider moves with, null when static.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const { return object().tag(); }
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    NotCopied<ColliderEntry*> entry_;
};

// Derive concrete colliders from this, as components derive from ComponentOf.
template <class T>
using ColliderOf = ComponentOf<T, Collider>;

}  // namespace engine
