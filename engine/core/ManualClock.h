#pragma once

#include "engine/core/Clock.h"

namespace engine {

// A clock that stands still until told otherwise, for tests and scripted runs.
class ManualClock : public Clock {
public:
    ManualClock() = default;
    explicit ManualClock(const DateTime& start) : now(start) {}

    DateTime Now() const override;
    void Set(const DateTime& time);
    // Moves the time on (or back, for a negative value) keeping its UTC offset; Set a new time
    // to cross a daylight-saving change.
    void Advance(double seconds);

private:
    DateTime now;
};

}  // namespace engine
