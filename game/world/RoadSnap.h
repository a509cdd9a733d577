#pragma once

#include <glm/glm.hpp>

#include "vehicles/RoutePoint.h"

namespace engine {
class Object;
}

namespace game {

// Where a vehicle that left the road goes back to: the nearest point of any waypoint circuit of
// the scene (traffic routes, the streets, the train's line), facing along it.
class RoadSnap {
public:
    // False when the scene has no circuit with a route.
    static bool Nearest(const glm::vec3& from, vehicles::RoutePoint& point);
    // Puts the object on the nearest road point, upright, facing along the road and standing
    // still (its body's velocities cleared; a progress tracker on it finds it again). False,
    // leaving it where it is, when there is no road.
    static bool PutBack(engine::Object& object);
    // Stands the object upright where it is, keeping its heading, lifted clear of the ground.
    static void Upright(engine::Object& object);
};

}  // namespace game
