/*
 * Loads one stored integer at creation, shows it, and writes it back in SaveRecords by the rule
 * scoreType picks: highest wins, lowest wins, or a running sum. In the first two modes only the
 * store changes and bestScore keeps the loaded value, which DriveResults compares with the stored
 * one to detect a new record.
 */
#include "game/drive/BestScore.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SettingsStore.h"
#include "game/drive/PadDigits.h"
#include "game/drive/StoredInt.h"
#include "game/frontend/GameText.h"

namespace game {

namespace {

std::string MinutesSeconds(int32_t totalSeconds) {
    // 125 seconds give 02:05, from 125 / 60 = 2 and 125 % 60 = 5.
    return PadDigits(totalSeconds / 60, 2) + ":" + PadDigits(totalSeconds % 60, 2);
}

}  // namespace

engine::Ref<BestScore> BestScore::Instance;

void BestScore::OnCreate() {
    Instance = this;
    bestScore = ReadStoredInt(recordKey);
}

void BestScore::OnStart() {
    UpdateBestScoreLabel();
}

void BestScore::UpdateBestScoreLabel() {
    if (!bestScoreLabel) {
        return;
    }
    if (scoreType == ScoreType::BestTime) {
        bestScoreLabel->text = bestScore == 0 ? "--:--" : MinutesSeconds(bestScore);
    } else {
        bestScoreLabel->text = std::to_string(bestScore);
    }
}

void BestScore::UpdateCurrentScore(int currentScore, int endGameScore) {
    if (scoreType == ScoreType::BestTime) {
        GameText::ShowFormat(*endGameScoreLabel, "drive.yourTime", {MinutesSeconds(currentScore)});
        return;
    }
    currentScoreLabel->text = std::to_string(currentScore);
    GameText::ShowFormat(*endGameScoreLabel, "drive.score",
                         {std::to_string(endGameScore != 0 ? endGameScore : currentScore)});
}

void BestScore::SaveRecords(int currentScore) {
    engine::SettingsStore& store = engine::Engine::Get().settings();
    switch (scoreType) {
        case ScoreType::BestScore:
            // An equal score is stored again.
            if (!(bestScore > currentScore)) {
                store.SetInt(recordKey, currentScore);
            }
            break;
        case ScoreType::BestTime:
            // Zero stands for no time yet, so the first one is stored unconditionally. With 90
            // loaded, 80 replaces it and 95 does not.
            if (bestScore == 0 || currentScore <= bestScore) {
                store.SetInt(recordKey, currentScore);
            }
            break;
        case ScoreType::TotalScore:
            // The sum stops at the integer limit instead of wrapping, and bestScore moves with it,
            // so a second save adds to the new total.
            bestScore = engine::math::SaturatingAdd(bestScore, currentScore);
            store.SetInt(recordKey, bestScore);
            break;
    }
}

}  // namespace game
