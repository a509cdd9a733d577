/*
 * Appends the closing fields to a drive's summary and flushes the settings store, reporting
 * whether the flush succeeded. Without a wallet, earned and balance are left out rather than
 * written as zero.
 */
#include "app/AutoplaySummary.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"
#include "game/drive/BestScore.h"
#include "game/rewards/RewardedVideoController.h"

namespace app {

bool AddDriveOutcome(nlohmann::json& summary, engine::Engine& engine, int balanceBefore,
                     long long frames) {
    if (const game::RewardedVideoController* wallet =
            game::RewardedVideoController::Instance.Get()) {
        summary["earned"] = wallet->currency - balanceBefore;
        summary["balance"] = wallet->currency;
    }
    const game::BestScore* records = game::BestScore::Instance.Get();
    // Without a BestScore instance the record is read under the default key.
    summary["record"] = engine.settings().GetInt(records ? records->recordKey : "BestScore");
    const bool saved = engine.settings().Flush();
    summary["saved"] = saved;
    if (!saved) {
        const engine::SettingsWriteError& error = engine.settings().LastWriteError();
        summary["unsaved"] = {{"key", error.key}, {"reason", error.reason}};
    }
    summary["frames"] = frames;
    // Rounds to a tenth: 12.34 becomes 123.4, then 123, then 12.3.
    summary["seconds"] = std::round(engine.time().time * 10) / 10;
    return saved;
}

}  // namespace app
