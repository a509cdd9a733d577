#pragma once

#include <cstdint>

namespace game {

enum class TypeOfLock : int32_t {
    Simple = 0,  // opened by a rewarded video
    Shop = 1,    // bought with currency
};

}  // namespace game
