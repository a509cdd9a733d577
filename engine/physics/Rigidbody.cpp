/*
 * Sums forces for the next step and ties the body's stay in the physics world to enabling.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::AddForce(glm::vec3 force) {
    // SyncBeforeStep zeroes this sum every step, for kinematic bodies without applying it.
    pendingForce_.value += force;
}

void Rigidbody::AddTorque(glm::vec3 torque) {
    pendingTorque_.value += torque;
}

bool Rigidbody::IsSleeping() const {
    return PhysicsWorld::IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    PhysicsWorld::WakeUp(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) {
        world->RemoveBody(*this);
    }
    // May delete the world, so it follows the last use of it.
    PhysicsWorld::ReleaseIfEmpty();
}

}  // namespace engine
