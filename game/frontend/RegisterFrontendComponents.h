#pragma once

namespace engine {
class Registry;
}

namespace game {

// AudioPlayer with its fields and operations.
void RegisterFrontendComponents(engine::Registry& registry);

}  // namespace game
