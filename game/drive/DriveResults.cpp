/*
 * Writes the end panel's texts from what the drive left in MakeGame, StationGuide and BestScore.
 * OnEnable clears the flags, the next OnUpdate calls Fill, and a changed string table revision
 * calls it again, so one drive can be written several times but is celebrated once. The record
 * must be stored before Fill runs, since Fill compares the stored value with the one BestScore
 * loaded at creation.
 */
#include "game/drive/DriveResults.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/MathUtil.h"
#include "engine/data/Strings.h"
#include "engine/platform/Haptics.h"
#include "game/drive/BestScore.h"
#include "game/drive/DrivePay.h"
#include "game/drive/MakeGame.h"
#include "game/drive/StoredInt.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/GameText.h"
#include "game/world/StationGuide.h"

namespace game {

namespace {

constexpr char kSeparator[] = "  \u00b7  ";

std::string Count(int n, const char* oneKey, const char* manyKey) {
    // The singular text gets no number passed in, so the string itself has to say one. Zero takes
    // the plural key.
    return n == 1 ? GameText::Text(oneKey) : GameText::Format(manyKey, {std::to_string(n)});
}

}  // namespace

void DriveResults::OnEnable() {
    filled_ = false;
    celebrated_ = false;
    if (newRecord) {
        newRecord->SetActive(false);
    }
}

void DriveResults::OnUpdate() {
    // Filled once per drive's end, and again in a new language.
    if (!filled_ || filledRevision_ != engine::Strings::Revision()) {
        Fill();
    }
}

void DriveResults::Fill() {
    const MakeGame* game = MakeGame::Instance.Get();
    if (!game) {
        return;
    }
    // Set only once a MakeGame is found; until then OnUpdate tries again every frame.
    filled_ = true;
    filledRevision_ = engine::Strings::Revision();
    const bool distanceDrive = !game->isCollectedItem;
    std::string summary;
    if (distanceDrive) {
        summary =
            GameText::Format("drive.distance",
                             {std::to_string(engine::math::TruncToInt(game->currentDistance))}) +
            kSeparator;
    }
    summary += Count(game->countPickUpItems, "drive.passengers.one", "drive.passengers.many");
    if (const StationGuide* guide = StationGuide::Instance.Get()) {
        summary +=
            kSeparator + Count(guide->stationsServed, "drive.stations.one", "drive.stations.many");
    }
    GameText::ShowPlain(*summaryLabel, summary);
    if (engine::Label* stops = stopsLabel.Get()) {
        const StationGuide* guide = StationGuide::Instance.Get();
        if (guide && guide->stationsServed > 0) {
            GameText::ShowFormat(*stops, "drive.stops",
                                 {std::to_string(guide->perfectStops),
                                  engine::Strings::Decimal(guide->MeanStopDistance(), 1)});
        } else {
            // Emptied, so that no text from the scene or an earlier fill stays when no station was
            // served.
            GameText::ShowPlain(*stops, "");
        }
    }

    const float multiplier = DriveMultiplier(*game);
    const int32_t paid = DrivePay(*game);
    // A multiplier of 1 or less gets the plain line. At 1.5 with 100 earned, the bonus line is
    // given 1.5 and 150.
    if (multiplier > 1) {
        GameText::ShowFormat(*bonusLabel, bonusKey,
                             {fmt::format("{:g}", multiplier), std::to_string(paid)});
    } else {
        GameText::ShowFormat(*bonusLabel, "drive.paid", {std::to_string(paid)});
    }

    const BestScore* records = BestScore::Instance.Get();
    if (!records) {
        return;
    }
    // The record as stored now, against the one this scene loaded before the drive.
    const int32_t best = ReadStoredInt(records->recordKey);
    // A distance counts in whole units, so 812.9 scores 812; other drives score their earnings
    // times the multiplier.
    const int32_t score =
        distanceDrive ? engine::math::TruncToInt(game->currentDistance)
                      : engine::math::SaturatingMul(
                            DriveEarned(*game),
                            RewardedVideoController::Instance
                                ? RewardedVideoController::Instance->GetItemRewardMultiplierByIndex(
                                      game->itemIndex)
                                : 1);
    GameText::ShowFormat(*bestLabel, "drive.best", {std::to_string(best)});
    // The score must beat the value loaded before the drive and also be the one now in the store.
    // With 300 loaded, a score of 350 with 350 stored is a record; a tie at 300 is not.
    const bool record = score > 0 && score > records->bestScore && score == best;
    if (newRecord) {
        newRecord->SetActive(record);
    }
    // A refill after a language change shows the badge again but stays silent, because only
    // OnEnable clears celebrated_.
    if (record && !celebrated_) {
        celebrated_ = true;
        if (newRecordSound && AudioPlayer::Instance) {
            AudioPlayer::Instance->PlaySound(newRecordSound);
        }
        // Felt even when the sound or the AudioPlayer is missing.
        engine::Haptics::Vibrate(0.15f, 0.7f);
    }
}

}  // namespace game
