#pragma once

namespace engine {
class Registry;
}

namespace game {

// The components that only move models' parts: doors, wheels, boarding walks.
void RegisterLookComponents(engine::Registry& registry);

}  // namespace game
