#include "game/world/PickUpItemsSpawn.h"

#include "engine/core/Engine.h"

namespace game {

void PickUpItemsSpawn::SpawnItem() {
    isSpawn = true;
    itemModel->SetActive(true);
}

void PickUpItemsSpawn::UnSpawnItem() {
    isSpawn = false;
    respawnTimer = timeToRespawn;
    itemModel->SetActive(false);
}

void PickUpItemsSpawn::OnUpdate() {
    if (!manualSpawner && !isSpawn) {
        UpdateTimer();
    }
}

void PickUpItemsSpawn::UpdateTimer() {
    // The item comes back in the first frame that finds no time left, one frame after the delay
    // ran out.
    if (respawnTimer > 0) {
        respawnTimer -= engine::Engine::Get().time().deltaTime;
    } else {
        SpawnItem();
    }
}

}  // namespace game
