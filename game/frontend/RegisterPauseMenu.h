#pragma once

namespace engine {
class Registry;
}

namespace game {

// The pause panel and the turn-your-phone prompt, with their fields and operations.
void RegisterPauseMenu(engine::Registry& registry);

}  // namespace game
