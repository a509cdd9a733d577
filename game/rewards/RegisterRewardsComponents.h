#pragma once

namespace engine {
class Registry;
}

namespace game {

// RewardedVideoController with its fields and operations.
void RegisterRewardsComponents(engine::Registry& registry);

}  // namespace game
