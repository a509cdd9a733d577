#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// A preparation tool on a route's object: copies the waypoints of its groups, in route order,
// into children named 1, 2, 3... and hides the hand-placed originals. It owns the copies.
class CustomWaypoints : public engine::ComponentOf<CustomWaypoints> {
public:
    // Objects carrying a WaypointParent, in route order.
    std::vector<engine::Ref<engine::Object>> listWaypointParents;
    // The numbered copies of the last collection.
    std::vector<engine::Ref<engine::Object>> listWaypoints;

    // Rebuilds the chain; running it again gives the same result.
    void CollectWaypoints();
    // Makes every hand-placed waypoint active again.
    void ShowWaypoints();
    // Destroys the numbered copies at once.
    void ClearWaypoints();
};

}  // namespace game
