/*
 * Passes an event's amount to the wallet controller, or logs an error and credits nothing when
 * there is none.
 */
#include "game/rewards/CustomReward.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/rewards/RewardedVideoController.h"

namespace game {

void CustomReward::GiveCustomReward(int value) {
    engine::Log::Info("GiveCustomReward value: " + std::to_string(value));
    RewardedVideoController* wallet = RewardedVideoController::Instance.Get();
    if (!wallet) {
        engine::Log::Error(
            fmt::format("GiveCustomReward: no RewardedVideoController to credit {} to", value));
        return;
    }
    // A negative index skips the multiplier table: 50 adds 50.
    wallet->AddCurrency(value, -1);
}

}  // namespace game
