#pragma once

#include "engine/audio/SoundGroup.h"

namespace engine {

class SoundSource;

// The global sound volume, 0..1 (0 silences everything, as the drive does while paused), and
// the player's own volumes: a master volume over everything and one per sound group. What a
// source is heard at is its own volume times its group's, times master times global.
class AudioListener {
public:
    // Clamped to 0..1; handed to the current backend.
    static void SetVolume(float volume);
    static float Volume();

    // The player's settings, each clamped to 0..1 and handed to the current backend.
    static void SetMasterVolume(float volume);
    static float MasterVolume();
    static void SetGroupVolume(SoundGroup group, float volume);
    static float GroupVolume(SoundGroup group);

    // What the backend mixes: master times global volume; a source's volume times its group's
    // (0 when muted).
    static float MixVolume();
    static float SourceVolume(const SoundSource& source);
};

}  // namespace engine
