/*
 * Fixes the integers that ControlsChooser stores through GameOptions, so existing numbers must
 * keep their meaning.
 */
#pragma once

#include <cstdint>

namespace game {

enum class ControlsType : int32_t { Simple = 0, Accelerometer = 1 };

}  // namespace game
