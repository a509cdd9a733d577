#pragma once

namespace engine {
class Registry;
}

namespace game {

// The train cab, the pick-up items and passengers, and the traffic routes with their waypoint
// tools, with every field and operation.
void RegisterRouteComponents(engine::Registry& registry);

}  // namespace game
