#pragma once

#include "engine/core/Component.h"

namespace game {

// A marker of a route point; it hides its mesh unless the scene's Traffic debugs waypoints.
class Waypoint : public engine::ComponentOf<Waypoint> {
public:
    void OnStart() override;
};

}  // namespace game
