#pragma once

#include "engine/core/Component.h"

namespace game {

// Turns an integer event (the channel button's reward) into a wallet credit without multiplier.
class CustomReward : public engine::ComponentOf<CustomReward> {
public:
    void GiveCustomReward(int value);
};

}  // namespace game
