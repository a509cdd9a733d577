#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// A click on the button at this path as a player's finger would make it: refused (and logged)
// unless the button is on screen, enabled and the topmost button at its centre.
bool PressAsPlayer(engine::Engine& engine, const std::string& path);

}  // namespace app
