#include "engine/core/SystemClock.h"

#include <ctime>

namespace engine {

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kSecondsToUnixEpoch = 719'162LL * 86'400;

}  // namespace

SystemClock::SystemClock() {
    // localtime_r is not required to read TZ again by itself.
    tzset();
}

DateTime SystemClock::Now() const {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    const int64_t ticks =
        (static_cast<int64_t>(now.tv_sec) + kSecondsToUnixEpoch) * DateTime::kTicksPerSecond +
        now.tv_nsec / 100;
    return DateTime::LocalFromUtcTicks(ticks);
}

}  // namespace engine
