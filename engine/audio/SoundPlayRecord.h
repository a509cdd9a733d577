#pragma once

#include <string>

namespace engine {

// One play that the recording backend saw.
struct SoundPlayRecord {
    std::string clip;     // clip name
    std::string source;   // object path of the sound source, "/A/B"
    double gameTime = 0;  // scaled game seconds at the play
    bool oneShot = false;
    bool loop = false;
    bool muted = false;  // the source was muted: played silently
    float volume = 1;    // the source's volume
    float pitch = 1;     // the source's pitch at the play
};

}  // namespace engine
