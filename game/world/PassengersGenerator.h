#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/PickUpItemsSpawn.h"

namespace game {

// A trigger zone that re-rolls its spawn points when the scene starts and each time the player
// enters it, so every visit meets a fresh set of passengers.
class PassengersGenerator : public engine::ComponentOf<PassengersGenerator> {
public:
    std::vector<engine::Ref<PickUpItemsSpawn>> spawnPoints;
    // A point is filled when itemChance >= a draw from 0..99: 50 fills 51 in 100, 0 still fills
    // 1 in 100, a negative value never fills.
    float itemChance = 50;

    void GenerateItems();

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
