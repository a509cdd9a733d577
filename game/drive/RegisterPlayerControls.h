#pragma once

namespace engine {
class Registry;
}

namespace game {

// The player's road-vehicle controls (keys, on-screen buttons, tilt) with their fields and
// operations.
void RegisterPlayerControls(engine::Registry& registry);

}  // namespace game
