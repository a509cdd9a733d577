#pragma once

#include <cstdint>

namespace game {

// How BestScore compares a drive's score with the stored record.
enum class ScoreType : int32_t {
    BestScore = 0,   // highest score wins
    BestTime = 1,    // lowest non-zero time in whole seconds wins; 0 means none yet
    TotalScore = 2,  // scores are summed
};

}  // namespace game
