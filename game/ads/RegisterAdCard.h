#pragma once

namespace engine {
class Registry;
}

namespace game {

// The ad card with its fields and operations.
void RegisterAdCard(engine::Registry& registry);

}  // namespace game
