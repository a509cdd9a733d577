/*
 * Checks DateTime, which holds a UTC instant in ticks with a local offset, against its stored
 * 64-bit form, its text form and local clock time. The stored form keeps the instant and two flag
 * bits but no offset, so reading it works out local time from the current zone. Tests that depend
 * on the zone use a fixture that sets TZ to a fixed rule and restores it later. TZ belongs to the
 * whole process, so such tests can't share it with others running at the same time.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// The UTC instant of the stored example: 2026-01-01 00:00:00 UTC.
constexpr int64_t kNewYear2026Ticks = 639028224000000000;
// The ticks with bit 63 set, read as a signed number: 639028224000000000 - 2^63 =
// -8584343812854775808. A tick is 100 ns counted from the start of year 1, and the date lies
// 739616 days of 864000000000 ticks after that.
constexpr int64_t kNewYear2026Binary = -8584343812854775807 - 1;

// Runs a test in a fixed time zone given as a POSIX TZ rule, so results do not depend on the
// machine; the previous zone comes back afterwards.
class DateTimeInZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer from getenv. An empty
        // optional means the variable was not set, which differs from set but empty.
        savedZone = old ? std::optional<std::string>(old) : std::nullopt;
    }
    void TearDown() override {
        if (savedZone) {
            setenv("TZ", savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last read, so changing TZ must be followed by tzset,
        // here and in UseZone.
        tzset();
    }
    static void UseZone(const char* rule) {
        setenv("TZ", rule, 1);
        tzset();
    }

    std::optional<std::string> savedZone;
};

// POSIX offsets count hours west of Greenwich, so EST5 is UTC-5 and IST-5:30 is UTC+5:30, or 19800
// seconds. Summer time runs from the second Sunday in March (M3.2.0) to the first Sunday in
// November (M11.1.0), changing at 02:00 by default.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kIndia = "IST-5:30";

TEST(DateTime, BinaryFormOfTheStoredExample) {
    EXPECT_EQ(DateTime::TicksFromCivil(2026, 1, 1, 0, 0, 0), kNewYear2026Ticks);
    const DateTime utc = DateTime::FromUtcTicks(kNewYear2026Ticks, 0);
    EXPECT_EQ(utc.ToBinary(), kNewYear2026Binary);
    EXPECT_EQ(utc.ToBinaryText(), "-8584343812854775808");
    // Top bit set, the bit below it clear, whatever the offset.
    const uint64_t bits = static_cast<uint64_t>(DateTime::FromUtcTicks(12345, 3600).ToBinary());
    EXPECT_EQ(bits >> 62, 2u);
    // The low 62 bits are the plain ticks: the offset of 3600 is neither stored nor added.
    EXPECT_EQ(bits & ((uint64_t{1} << 62) - 1), 12345u);
}

TEST_F(DateTimeInZone, ReadingConvertsTheUtcInstantToLocalTimeOfThatInstant) {
    struct Case {
        const char* zone;
        int64_t binary;
        int year, month, day, hour, minute;
        int32_t offsetSeconds;
    };
    const uint64_t kJuly2026 =
        static_cast<uint64_t>(DateTime::TicksFromCivil(2026, 7, 1, 16, 0, 0));
    // The bit is set in unsigned arithmetic, as bit 63 is the sign of an int64_t. 16:00 UTC in
    // July is 12:00 in New York, four hours behind.
    const int64_t julyBinary = static_cast<int64_t>(kJuly2026 | (uint64_t{1} << 63));
    const std::vector<Case> cases = {
        {"UTC0", kNewYear2026Binary, 2026, 1, 1, 0, 0, 0},
        {kIndia, kNewYear2026Binary, 2026, 1, 1, 5, 30, 19800},
        {kNewYork, kNewYear2026Binary, 2025, 12, 31, 19, 0, -18000},
        {kNewYork, julyBinary, 2026, 7, 1, 12, 0, -14400},  // summer time at that instant
        // Reading clears both top bits: a UTC-marked value and one with bit 62 set name the same
        // instant.
        {kIndia, kNewYear2026Ticks, 2026, 1, 1, 5, 30, 19800},
        {kIndia, kNewYear2026Binary | (int64_t{1} << 62), 2026, 1, 1, 5, 30, 19800},
    };
    for (const Case& c : cases) {
        // The zone must be set before FromBinary, which takes the offset from it. In New York
        // midnight UTC becomes 19:00 on the last day of 2025, so the year, month and day change
        // along with the hour.
        UseZone(c.zone);
        const DateTime local = DateTime::FromBinary(c.binary);
        const std::string what = std::string(c.zone) + " " + std::to_string(c.binary);
        EXPECT_EQ(local.Year(), c.year) << what;
        EXPECT_EQ(local.Month(), c.month) << what;
        EXPECT_EQ(local.Day(), c.day) << what;
        EXPECT_EQ(local.Hour(), c.hour) << what;
        EXPECT_EQ(local.Minute(), c.minute) << what;
        EXPECT_EQ(local.Second(), 0) << what;
        EXPECT_EQ(local.UtcOffsetSeconds(), c.offsetSeconds) << what;
        // The instant must be the low 62 bits of the input, untouched by the zone.
        EXPECT_EQ(local.UtcTicks(),
                  static_cast<int64_t>(static_cast<uint64_t>(c.binary) & ((uint64_t{1} << 62) - 1)))
            << what;
    }
}

TEST_F(DateTimeInZone, LocalTimeRoundTripsThroughTheStoredText) {
    UseZone(kIndia);
    // 05:30 in India is midnight UTC, so this gives the same text as the stored example.
    EXPECT_EQ(DateTime::FromLocal(2026, 1, 1, 5, 30, 0).ToBinaryText(), "-8584343812854775808");
    for (const char* zone : {kIndia, kNewYork, "UTC0"}) {
        UseZone(zone);
        // The times include a leap day, a fraction of a second and 1969. In UTC and India that
        // last one lies before the Unix epoch, where seconds are negative.
        for (const DateTime& time : {DateTime::FromLocal(2026, 1, 1, 10, 0, 0),
                                     DateTime::FromLocal(2026, 7, 14, 23, 59, 59, 1234567),
                                     DateTime::FromLocal(2024, 2, 29, 0, 0, 1),
                                     DateTime::FromLocal(1969, 12, 31, 23, 0, 0)}) {
            const std::optional<int64_t> parsed = DateTime::ParseBinaryText(time.ToBinaryText());
            ASSERT_TRUE(parsed.has_value()) << zone << " " << time.ToString();
            EXPECT_EQ(DateTime::FromBinary(*parsed), time) << zone << " " << time.ToString();
        }
    }
    const DateTime leapDay = DateTime::FromLocal(2024, 2, 29, 13, 4, 5, 1234567);
    EXPECT_EQ(leapDay.ToString(), "2024-02-29 13:04:05");
    // The fraction is kept to the tick though ToString leaves it out.
    EXPECT_EQ(leapDay.SubSecondTicks(), 1234567);
}

TEST_F(DateTimeInZone, DifferenceIsElapsedTimeAcrossClockChanges) {
    UseZone(kNewYork);
    const DateTime ten = DateTime::FromLocal(2026, 1, 1, 10, 0, 0);
    EXPECT_DOUBLE_EQ(DateTime::FromLocal(2026, 1, 1, 10, 30, 0).SecondsSince(ten), 1800.0);
    EXPECT_DOUBLE_EQ(ten.SecondsSince(DateTime::FromLocal(2026, 1, 1, 10, 30, 0)), -1800.0);
    EXPECT_DOUBLE_EQ(ten.AddSeconds(0.25).SecondsSince(ten), 0.25);

    // 2026-11-01: the wall clock shows 01:30 twice, an hour apart.
    const int64_t firstTicks = DateTime::TicksFromCivil(2026, 11, 1, 5, 30, 0);
    const DateTime first = DateTime::LocalFromUtcTicks(firstTicks);
    const DateTime second =
        DateTime::LocalFromUtcTicks(firstTicks + 3600 * DateTime::kTicksPerSecond);
    EXPECT_EQ(first.ToString(), "2026-11-01 01:30:00");
    EXPECT_EQ(second.ToString(), "2026-11-01 01:30:00");
    EXPECT_DOUBLE_EQ(second.SecondsSince(first), 3600.0);
    // Equality goes by more than the clock reading, which is the same for both.
    EXPECT_NE(first, second);
    // Given a clock time that occurs twice, FromLocal takes the earlier one.
    EXPECT_EQ(DateTime::FromLocal(2026, 11, 1, 1, 30, 0), first);

    // 2026-03-08 02:30 does not exist on the wall clock; it moves on by the hour skipped.
    EXPECT_EQ(DateTime::FromLocal(2026, 3, 8, 2, 30, 0).ToString(), "2026-03-08 03:30:00");
}

TEST(DateTime, ParseBinaryTextTakesOnlyDecimalInt64) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // The two ends of int64_t are accepted and one step past either is refused, not wrapped or cut
    // to the limit. Spaces and a plus sign are refused too, though strtoll would take them at the
    // front.
    const std::vector<Case> cases = {
        {"-8584343812854775808", kNewYear2026Binary},
        {"0", 0},
        {"42", 42},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"+12", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::ParseBinaryText(c.text), c.expected) << '"' << c.text << '"';
    }
    // The length is given, so the string holds three characters with a zero byte last. A parser
    // that stopped at the zero would accept it as 12.
    EXPECT_EQ(DateTime::ParseBinaryText(std::string("12\0", 3)), std::nullopt);
}

}  // namespace
}  // namespace engine
