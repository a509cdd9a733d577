#pragma once

namespace engine {
class Registry;
}

namespace game {

// The components that tell the player how a drive goes: the station guide, the train's views,
// the HUD's running account, the first-drive hints, the train's sounds and the end panel.
void RegisterDriveFeedback(engine::Registry& registry);

}  // namespace game
