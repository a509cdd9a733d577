#pragma once

#include <cstdint>

namespace game {

enum class TypeOfReward : int32_t {
    Free = 0,   // paid on confirmation
    Video = 1,  // paid when a rewarded video pays out
};

}  // namespace game
