/*
 * Checks that a hand-driven clock, read through the Clock interface, shows the time it was given
 * until Advance or Set changes it.
 */
#include "engine/core/ManualClock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ManualClock, ShowsTheTimeItIsGivenAndMovesOnlyWhenAdvanced) {
    const DateTime start =
        DateTime::FromUtcTicks(DateTime::TicksFromCivil(2026, 1, 1, 10, 0, 0), 0);
    ManualClock clock(start);
    const Clock& asClock = clock;
    EXPECT_EQ(asClock.Now(), start);
    EXPECT_EQ(asClock.Now(), start);

    clock.Advance(1800.5);
    EXPECT_DOUBLE_EQ(asClock.Now().SecondsSince(start), 1800.5);
    EXPECT_EQ(asClock.Now().ToString(), "2026-01-01 10:30:00");
    clock.Advance(-3600);
    EXPECT_EQ(asClock.Now().ToString(), "2026-01-01 09:30:00");

    // The second argument is an offset in seconds: 8:00 UTC plus 7200 s reads as hour 10.
    const DateTime later =
        DateTime::FromUtcTicks(DateTime::TicksFromCivil(2026, 6, 1, 8, 0, 0), 7200);
    clock.Set(later);
    EXPECT_EQ(asClock.Now(), later);
    EXPECT_EQ(asClock.Now().Hour(), 10);
}

}  // namespace
}  // namespace engine
