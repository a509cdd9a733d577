#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace game {

// A whole number as the "0" and "00" number formats of the game's texts print it: at least
// minDigits digits, zero-padded, with a leading "-" for a negative value ("-01" for -1).
inline std::string PadDigits(int32_t value, int minDigits) {
    const int64_t wide = value;  // -INT32_MIN fits
    if (wide < 0) {
        return "-" + fmt::format("{:0{}}", -wide, minDigits);
    }
    return fmt::format("{:0{}}", wide, minDigits);
}

}  // namespace game
