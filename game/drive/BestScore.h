#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "game/drive/ScoreType.h"

namespace game {

// The record keeper of a game scene: the one integer record stored under recordKey, compared,
// replaced or summed by scoreType. Each drive mode keeps its own key, since a passenger count and a
// distance are not comparable.
class BestScore : public engine::ComponentOf<BestScore> {
public:
    static engine::Ref<BestScore> Instance;

    ScoreType scoreType = ScoreType::BestScore;
    std::string recordKey = "BestScore";
    int32_t bestScore = 0;                      // the record as loaded at creation
    engine::Ref<engine::Label> bestScoreLabel;  // optional
    engine::Ref<engine::Label> currentScoreLabel;
    engine::Ref<engine::Label> endGameScoreLabel;

    void UpdateBestScoreLabel();
    void UpdateCurrentScore(int currentScore, int endGameScore);
    void SaveRecords(int currentScore);

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace game
