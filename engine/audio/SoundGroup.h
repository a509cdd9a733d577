#pragma once

#include <cstdint>

namespace engine {

// Which volume slider a sound source follows.
enum class SoundGroup : int32_t { Effects = 0, Music = 1 };

}  // namespace engine
