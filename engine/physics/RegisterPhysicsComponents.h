#pragma once

namespace engine {

class Registry;

// Rigidbody, BoxCollider, SphereCollider and CapsuleCollider with all their fields and operations.
void RegisterPhysicsComponents(Registry& registry);

}  // namespace engine
