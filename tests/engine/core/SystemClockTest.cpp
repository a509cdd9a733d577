/*
 * Checks the clock's UTC time and local offset against the C library's view of the same moment.
 */
#include "engine/core/SystemClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace engine {
namespace {

TEST(SystemClock, ReadsTheDeviceClock) {
    // Ticks count from the start of year 1, which is 719162 days before 1970.
    constexpr int64_t kSecondsToUnixEpoch = 719'162LL * 86'400;
    SystemClock clock;
    // Read before and after, so a second that turns over in between cannot fail the test.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const DateTime now = clock.Now();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    const int64_t seconds = now.UtcTicks() / DateTime::kTicksPerSecond - kSecondsToUnixEpoch;
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);

    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    localtime_r(&t, &local);
    EXPECT_EQ(now.UtcOffsetSeconds(), local.tm_gmtoff);
    EXPECT_EQ(now.Hour(), local.tm_hour);
}

}  // namespace
}  // namespace engine
