#pragma once

namespace engine {
class Registry;
}

namespace game {

// Every component of game/world with all its fields and operations.
void RegisterWorldComponents(engine::Registry& registry);

}  // namespace game
