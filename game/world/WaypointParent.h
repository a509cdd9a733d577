#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// A group of hand-placed waypoints, in the order a route passes them (or the reverse).
// CustomWaypoints turns the groups of a route into one numbered chain.
class WaypointParent : public engine::ComponentOf<WaypointParent> {
public:
    std::vector<engine::Ref<engine::Object>> waypoints;
    bool inverse = false;  // the route passes the group from its last waypoint to its first
};

}  // namespace game
