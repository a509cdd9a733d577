#include "engine/core/DateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

constexpr int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = 719'162;
constexpr int64_t kSecondsToUnixEpoch = kDaysToUnixEpoch * 86'400;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kLocalFlag = uint64_t{1} << 63;

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// The process's UTC offset at an instant, in seconds; 0 when the system cannot tell.
int32_t ZoneOffsetAt(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(local.tm_gmtoff);
}

int64_t UnixSecondsOf(int64_t ticks) {
    return FloorDiv(ticks, DateTime::kTicksPerSecond) - kSecondsToUnixEpoch;
}

int64_t ClampTicks(int64_t ticks) {
    return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks);
}

}  // namespace

DateTime DateTime::FromUtcTicks(int64_t utcTicks, int32_t utcOffsetSeconds) {
    return DateTime(ClampTicks(utcTicks), utcOffsetSeconds);
}

DateTime DateTime::LocalFromUtcTicks(int64_t utcTicks) {
    const int64_t ticks = ClampTicks(utcTicks);
    return DateTime(ticks, ZoneOffsetAt(UnixSecondsOf(ticks)));
}

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second,
                             int64_t subSecondTicks) {
    const int64_t localTicks =
        TicksFromCivil(year, month, day, hour, minute, second) + subSecondTicks;
    // Offsets change at most once within a couple of days, so the offsets a day before and a
    // day after are the only candidates. The earlier one wins unless only the later one reads
    // back as this wall time: a time shown twice is the first of the two, and a time skipped
    // (neither fits) is read with the offset from before the jump, which moves it forward.
    const int64_t wall = UnixSecondsOf(localTicks);
    const int32_t before = ZoneOffsetAt(wall - 86'400);
    const int32_t after = ZoneOffsetAt(wall + 86'400);
    const bool beforeFits = ZoneOffsetAt(wall - before) == before;
    const bool afterFits = ZoneOffsetAt(wall - after) == after;
    const int32_t offset = (afterFits && !beforeFits) ? after : before;
    return LocalFromUtcTicks(localTicks - offset * kTicksPerSecond);
}

int64_t DateTime::TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day) + kDaysToUnixEpoch;
    return days * kTicksPerDay + ((hour * 60 + minute) * int64_t{60} + second) * kTicksPerSecond;
}

int64_t DateTime::LocalTicks() const {
    return utcTicks + utcOffsetSeconds * kTicksPerSecond;
}

int DateTime::Year() const {
    return static_cast<int>(
        CivilFromDays(FloorDiv(LocalTicks(), kTicksPerDay) - kDaysToUnixEpoch).year);
}

int DateTime::Month() const {
    return CivilFromDays(FloorDiv(LocalTicks(), kTicksPerDay) - kDaysToUnixEpoch).month;
}

int DateTime::Day() const {
    return CivilFromDays(FloorDiv(LocalTicks(), kTicksPerDay) - kDaysToUnixEpoch).day;
}

int DateTime::Hour() const {
    const int64_t ticksOfDay = LocalTicks() - FloorDiv(LocalTicks(), kTicksPerDay) * kTicksPerDay;
    return static_cast<int>(ticksOfDay / (3600 * kTicksPerSecond));
}

int DateTime::Minute() const {
    const int64_t ticksOfDay = LocalTicks() - FloorDiv(LocalTicks(), kTicksPerDay) * kTicksPerDay;
    return static_cast<int>(ticksOfDay / (60 * kTicksPerSecond) % 60);
}

int DateTime::Second() const {
    const int64_t ticksOfDay = LocalTicks() - FloorDiv(LocalTicks(), kTicksPerDay) * kTicksPerDay;
    return static_cast<int>(ticksOfDay / kTicksPerSecond % 60);
}

int64_t DateTime::SubSecondTicks() const {
    return LocalTicks() - FloorDiv(LocalTicks(), kTicksPerSecond) * kTicksPerSecond;
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    return static_cast<double>(utcTicks - earlier.utcTicks) / kTicksPerSecond;
}

DateTime DateTime::AddSeconds(double seconds) const {
    // The step is worked out apart from the instant: a double holding today's tick count would
    // round it to 128 ticks.
    const double step = std::round(seconds * kTicksPerSecond);
    if (std::isnan(step)) {
        return *this;
    }
    if (step >= static_cast<double>(kMaxTicks - utcTicks)) {
        return DateTime(kMaxTicks, utcOffsetSeconds);
    }
    if (step <= static_cast<double>(-utcTicks)) {
        return DateTime(0, utcOffsetSeconds);
    }
    return DateTime(utcTicks + static_cast<int64_t>(step), utcOffsetSeconds);
}

int64_t DateTime::ToBinary() const {
    // C++20 defines the unsigned-to-signed conversion as two's complement.
    return static_cast<int64_t>((static_cast<uint64_t>(utcTicks) & kTicksMask) | kLocalFlag);
}

DateTime DateTime::FromBinary(int64_t binary) {
    const uint64_t ticks = static_cast<uint64_t>(binary) & kTicksMask;
    return LocalFromUtcTicks(static_cast<int64_t>(std::min<uint64_t>(ticks, kMaxTicks)));
}

std::string DateTime::ToBinaryText() const {
    return fmt::format("{}", ToBinary());
}

std::optional<int64_t> DateTime::ParseBinaryText(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes an optional '-' and digits only: no blanks, no '+', no base prefix.
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(),
                       Minute(), Second());
}

}  // namespace engine
