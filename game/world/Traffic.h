#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "vehicles/WaypointCircuit.h"

namespace game {

// The scene's traffic settings: one switch for every route, the AI vehicle templates the routes
// choose from, and whether waypoint markers stay visible. A scene with routes or waypoint
// markers must have one.
class Traffic : public engine::ComponentOf<Traffic> {
public:
    static engine::Ref<Traffic> Instance;

    bool isEnable = false;           // routes count down and create vehicles only while on
    bool debugModeWaypoint = false;  // waypoint markers stay drawn
    std::vector<engine::Ref<vehicles::WaypointCircuit>> routes;  // for the editor only
    std::vector<engine::Ref<engine::Object>> botsPrefabs;        // AI vehicle templates

    // One of botsPrefabs, uniformly at random (one draw of the shared generator).
    engine::Ref<engine::Object> GetRandomBotPrefab();

    void OnCreate() override;
};

}  // namespace game
