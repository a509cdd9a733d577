#pragma once

namespace engine {
class Registry;
}

namespace game {

// MakeSelect, LoadingScreen, LoadLevelOnClickAsync and OpenUrl with their
// fields and operations.
void RegisterSelectionComponents(engine::Registry& registry);

}  // namespace game
