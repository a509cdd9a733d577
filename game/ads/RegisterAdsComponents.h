#pragma once

namespace engine {
class Registry;
}

namespace game {

// The ads facade and the mediation backend, with their fields and operations.
void RegisterAdsComponents(engine::Registry& registry);

}  // namespace game
