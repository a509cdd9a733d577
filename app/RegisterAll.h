#pragma once

namespace engine {
class Registry;
}

namespace app {

// Registers every component type of every folder, so scene files, the console and the inspector
// know them by name.
void RegisterAll(engine::Registry& registry);

}  // namespace app
