#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// A place along the route where a pick-up item waits. It shows or hides its item and, unless it
// is manual, brings the item back timeToRespawn seconds of game time after it was emptied.
class PickUpItemsSpawn : public engine::ComponentOf<PickUpItemsSpawn> {
public:
    engine::Ref<engine::Object> itemModel;  // the item shown and hidden
    bool manualSpawner = false;             // refilled only by SpawnItem (a generator)
    float timeToRespawn = 30;               // seconds
    bool isSpawn = false;                   // the item is shown
    float respawnTimer = 0;                 // seconds left before the item comes back

    void SpawnItem();
    // Hides the item and restarts the respawn delay.
    void UnSpawnItem();

    void OnUpdate() override;

private:
    void UpdateTimer();
};

}  // namespace game
