#pragma once

#include <glm/glm.hpp>

namespace vehicles {

// A point of a waypoint circuit and the unit direction of travel there.
struct RoutePoint {
    glm::vec3 position{0, 0, 0};
    glm::vec3 direction{0, 0, 1};
};

}  // namespace vehicles
