#pragma once

#include "engine/core/DateTime.h"

namespace engine {

// The wall clock the game reads for timed rewards. The app hands out a SystemClock; tests use a
// ManualClock so that waiting periods pass without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual DateTime Now() const = 0;
};

}  // namespace engine
