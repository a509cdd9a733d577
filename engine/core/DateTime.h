#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A local date and time: an instant (ticks of 100 ns since 0001-01-01 00:00:00 UTC) together with
// the UTC offset of the time zone at that instant. Keeping the offset makes the value exact across
// daylight-saving changes: differences are real elapsed time, and ToBinary needs no guess about
// which of two equal wall-clock times was meant.
// Conversions that need a time zone use the process's (TZ, via localtime_r); after changing TZ
// call tzset() before the next conversion.
class DateTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

    // 0001-01-01 00:00:00 at offset 0.
    DateTime() = default;

    // utcTicks is clamped to [0, kMaxTicks].
    static DateTime FromUtcTicks(int64_t utcTicks, int32_t utcOffsetSeconds);
    // The local time of the process's time zone at that instant.
    static DateTime LocalFromUtcTicks(int64_t utcTicks);
    // A wall-clock time of the process's time zone. A time shown twice when the clocks go back is
    // the first of the two; a time skipped when they go forward moves on by the size of the jump.
    static DateTime FromLocal(int year, int month, int day, int hour, int minute, int second,
                              int64_t subSecondTicks = 0);
    // Ticks since 0001-01-01 00:00:00 of a calendar date and time (no time zone involved).
    static int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second);

    // Local calendar fields.
    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int64_t SubSecondTicks() const;  // 0..9999999

    int64_t UtcTicks() const { return utcTicks; }
    int32_t UtcOffsetSeconds() const { return utcOffsetSeconds; }
    int64_t LocalTicks() const;

    // this - earlier, in seconds of elapsed time (negative when earlier is later).
    double SecondsSince(const DateTime& earlier) const;
    // The same offset, moved by a number of seconds (clamped to the representable range).
    DateTime AddSeconds(double seconds) const;

    // The 64-bit date value of a local time: the low 62 bits hold the UTC instant in ticks, the
    // top bit is set (a local time) and the bit below it clear, so the value is negative.
    int64_t ToBinary() const;
    // Takes the UTC instant from the low 62 bits and converts it to local time with the offset
    // that applied at that instant.
    static DateTime FromBinary(int64_t binary);
    // ToBinary as decimal text, e.g. "-8584343812854775808".
    std::string ToBinaryText() const;
    // A decimal signed 64-bit integer: an optional '-' and digits, nothing else; out of range
    // fails.
    static std::optional<int64_t> ParseBinaryText(const std::string& text);

    // "YYYY-MM-DD hh:mm:ss" local, for logs and the console.
    std::string ToString() const;

    bool operator==(const DateTime& other) const = default;

private:
    DateTime(int64_t ticks, int32_t offsetSeconds)
        : utcTicks(ticks), utcOffsetSeconds(offsetSeconds) {}

    int64_t utcTicks = 0;
    int32_t utcOffsetSeconds = 0;
};

}  // namespace engine
