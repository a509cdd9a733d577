#include "game/world/PlayerRespawner.h"

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace game {

void PlayerRespawner::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag("Player")) {
        return;
    }
    glm::vec3 direction = transform().forward();
    const float length = glm::length(direction);
    // Too short to have a direction: the player stays where it is.
    direction = length > 1e-5f ? direction / length : glm::vec3(0);
    engine::Transform& player = other.object().transform();
    player.SetPosition(player.position() + direction * respDistanceFromBorder);
}

}  // namespace game
