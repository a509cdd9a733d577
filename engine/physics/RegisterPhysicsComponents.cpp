/*
 * Makes the physics components known to a registry under string names, with one chain of calls per
 * type that ties each name to a member pointer.
 */
#include "engine/physics/RegisterPhysicsComponents.h"

#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents(Registry& registry) {
    // Plain member pointers are enough here: the next step's SyncBeforeStep compares the settings
    // with the copies kept in the body's entry and passes on what differs.
    registry.Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Op("AddForce", &Rigidbody::AddForce)
        .Op("AddTorque", &Rigidbody::AddTorque)
        .Op("WakeUp", &Rigidbody::WakeUp);
    registry.Add<BoxCollider>("BoxCollider")
        .Field<glm::vec3>("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Field<bool>("isTrigger", &BoxCollider::isTrigger);
    // SphereCollider inherits center and isTrigger, so &SphereCollider::center is a pointer to a
    // base class's member; these two spell out their value type, while radius, its own member,
    // leaves it deduced.
    registry.Add<SphereCollider>("SphereCollider")
        .Field<glm::vec3>("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Field<bool>("isTrigger", &SphereCollider::isTrigger);
    registry.Add<CapsuleCollider>("CapsuleCollider")
        .Field<glm::vec3>("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Field<bool>("isTrigger", &CapsuleCollider::isTrigger);
}

}  // namespace engine
