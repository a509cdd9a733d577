#pragma once

namespace engine {
class Registry;
}

namespace game {

// The pause panel with its fields and operations.
void RegisterPauseMenu(engine::Registry& registry);

}  // namespace game
