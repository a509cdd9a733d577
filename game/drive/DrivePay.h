#pragma once

#include <cstdint>

#include "engine/core/MathUtil.h"
#include "game/drive/MakeGame.h"
#include "game/rewards/RewardedVideoController.h"

namespace game {

// The train's multiplier as the wallet applies it (1 without a wallet or outside its table).
inline float DriveMultiplier(const MakeGame& game) {
    const RewardedVideoController* wallet = RewardedVideoController::Instance.Get();
    if (!wallet || game.itemIndex < 0 ||
        static_cast<std::size_t>(game.itemIndex) >= wallet->itemsRewardMultiplier.size()) {
        return 1;
    }
    return wallet->itemsRewardMultiplier[static_cast<std::size_t>(game.itemIndex)];
}

// What the passengers aboard earn before the multiplier, and what the wallet will credit for
// them: the same single-precision product and truncation as AddCurrency.
inline int32_t DriveEarned(const MakeGame& game) {
    return engine::math::SaturatingMul(game.countPickUpItems, game.itemRewardValue);
}

inline int32_t DrivePay(const MakeGame& game) {
    return engine::math::TruncToInt(DriveMultiplier(game) * static_cast<float>(DriveEarned(game)));
}

}  // namespace game
