#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/world/Traffic.h"
#include "vehicles/WaypointCircuit.h"

namespace game {

// A traffic route beside a waypoint circuit: while traffic is on it creates AI vehicles from the
// Traffic templates, one at a time with itemSpawnDelay seconds of game time between them, at
// random spawn points, until it holds itemPerRoute, and hands each one its circuit.
//
// itemList only grows by creation and only shrinks by RemoveItem: a vehicle destroyed some other
// way keeps its (now empty) entry and still counts towards the quota.
class WaypointRoute : public engine::ComponentOf<WaypointRoute> {
public:
    static engine::Ref<WaypointRoute> Instance;  // the most recently created route

    std::vector<engine::Ref<engine::Object>> spawnPoints;   // position and rotation of new vehicles
    int itemPerRoute = 3;                                   // quota
    float itemSpawnDelay = 5;                               // seconds between two creations
    std::vector<engine::Ref<engine::Object>> itemList;      // the vehicles created, in order
    bool startTimer = false;                                // the pause after a creation runs
    float currentTimer = 0;                                 // seconds into the running pause
    engine::Ref<vehicles::WaypointCircuit> currentCircuit;  // on this object; may be absent
    engine::Ref<Traffic> gs;

    // Takes the vehicle out of the list (its first entry) and destroys it; one not in the list is
    // destroyed all the same.
    void RemoveItem(engine::Ref<engine::Object> item);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdateDelayTimer();
    void CheckForSpawn();
    void SpawnItem();

    bool reportedNoSpawnPoints = false;  // the route's data fault is logged once, not each frame
};

}  // namespace game
