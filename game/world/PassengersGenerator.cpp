/*
 * Makes one independent draw per spawn point and fills or empties the point by it.
 */
#include "game/world/PassengersGenerator.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

namespace game {

void PassengersGenerator::GenerateItems() {
    for (const auto& point : spawnPoints) {
        const int r = engine::Random::Range(0, 100);
        if (itemChance >= static_cast<float>(r)) {
            point->SpawnItem();
        } else {
            // Emptying also restarts the point's respawn delay, so a point that is not manual
            // refills itself later whatever the draw was.
            point->UnSpawnItem();
        }
    }
}

void PassengersGenerator::OnStart() {
    GenerateItems();
}

void PassengersGenerator::OnTriggerEnter(engine::Collider& other) {
    if (other.object().tag() == "Player") {
        GenerateItems();
    }
}

}  // namespace game
