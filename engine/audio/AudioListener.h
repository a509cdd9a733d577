#pragma once

namespace engine {

// The global sound volume, 0..1 (0 silences everything, as the drive does while paused).
class AudioListener {
public:
    // Clamped to 0..1; handed to the current backend.
    static void SetVolume(float volume);
    static float Volume();
};

}  // namespace engine
