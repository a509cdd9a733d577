/*
 * Forwards ray queries to the current engine's physics world and answers false, leaving hit
 * untouched, when no world exists.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, const Rigidbody* ignore) {
    PhysicsWorld* world = PhysicsWorld::Find();
    return world && world->Raycast(origin, direction, maxDistance, hit, ignore);
}

}  // namespace engine
