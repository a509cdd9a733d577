#include "game/world/Waypoint.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Traffic.h"

namespace game {

void Waypoint::OnStart() {
    if (Traffic::Instance->debugModeWaypoint) {
        return;
    }
    // A marker without a mesh has nothing to hide.
    if (auto* mesh = object().GetComponent<engine::MeshRenderer>()) {
        mesh->SetEnabled(false);
    }
}

}  // namespace game
