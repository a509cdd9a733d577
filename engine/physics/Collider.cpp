/*
 * Enters the collider into the physics world when enabled and takes it out when disabled.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    return PhysicsWorld::OwnerOf(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable() {
    // Find may return null, and then there is nothing to leave.
    if (PhysicsWorld* world = PhysicsWorld::Find()) {
        world->RemoveCollider(*this);
    }
    PhysicsWorld::ReleaseIfEmpty();
}

}  // namespace engine
