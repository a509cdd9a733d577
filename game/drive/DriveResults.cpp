#include "game/drive/DriveResults.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/MathUtil.h"
#include "game/drive/BestScore.h"
#include "game/drive/DrivePay.h"
#include "game/drive/MakeGame.h"
#include "game/drive/StoredInt.h"
#include "game/world/StationGuide.h"

namespace game {

namespace {

// Every text the panel shows, in one place.
constexpr char kDistanceText[] = "{} m";
constexpr char kPassengersText[] = "{} passengers";
constexpr char kOnePassengerText[] = "1 passenger";
constexpr char kStationsText[] = "{} stations served";
constexpr char kOneStationText[] = "1 station served";
constexpr char kSeparator[] = "  \u00b7  ";
constexpr char kBonusText[] = "x{:g} train bonus: {} added to your wallet";
constexpr char kPaidText[] = "{} added to your wallet";
constexpr char kBestDistanceText[] = "Best: {} m";
constexpr char kBestText[] = "Best: {}";

std::string Count(int n, const char* one, const char* many) {
    return n == 1 ? std::string(one) : fmt::format(fmt::runtime(many), n);
}

}  // namespace

void DriveResults::OnEnable() {
    filled_ = false;
    if (newRecord) {
        newRecord->SetActive(false);
    }
}

void DriveResults::OnUpdate() {
    if (!filled_) {
        Fill();
    }
}

void DriveResults::Fill() {
    const MakeGame* game = MakeGame::Instance.Get();
    if (!game) {
        return;
    }
    filled_ = true;
    const bool distanceDrive = !game->isCollectedItem;
    std::string summary;
    if (distanceDrive) {
        summary = fmt::format(kDistanceText, engine::math::TruncToInt(game->currentDistance)) +
                  kSeparator;
    }
    summary += Count(game->countPickUpItems, kOnePassengerText, kPassengersText);
    if (const StationGuide* guide = StationGuide::Instance.Get()) {
        summary += kSeparator + Count(guide->stationsServed, kOneStationText, kStationsText);
    }
    summaryLabel->text = summary;

    const float multiplier = DriveMultiplier(*game);
    const int32_t paid = DrivePay(*game);
    bonusLabel->text =
        multiplier > 1 ? fmt::format(kBonusText, multiplier, paid) : fmt::format(kPaidText, paid);

    const BestScore* records = BestScore::Instance.Get();
    if (!records) {
        return;
    }
    // The record as stored now, against the one this scene loaded before the drive.
    const int32_t best = ReadStoredInt(records->recordKey);
    const int32_t score =
        distanceDrive ? engine::math::TruncToInt(game->currentDistance)
                      : engine::math::SaturatingMul(
                            DriveEarned(*game),
                            RewardedVideoController::Instance
                                ? RewardedVideoController::Instance->GetItemRewardMultiplierByIndex(
                                      game->itemIndex)
                                : 1);
    bestLabel->text =
        fmt::format(fmt::runtime(distanceDrive ? kBestDistanceText : kBestText), best);
    if (newRecord) {
        newRecord->SetActive(score > 0 && score > records->bestScore && score == best);
    }
}

}  // namespace game
