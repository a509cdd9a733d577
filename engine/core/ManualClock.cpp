/*
 * Stores a time that reads the same until Set or Advance changes it.
 */
#include "engine/core/ManualClock.h"

namespace engine {

DateTime ManualClock::Now() const {
    return now;
}

void ManualClock::Set(const DateTime& time) {
    now = time;
}

void ManualClock::Advance(double seconds) {
    now = now.AddSeconds(seconds);
}

}  // namespace engine
