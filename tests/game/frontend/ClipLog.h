#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Object.h"

namespace testing_support {

// An audio backend that remembers which clip object each play used, so a test can tell the
// folder's clip from another clip of the same name.
class ClipLog : public engine::AudioBackend {
public:
    struct Entry {
        const engine::SoundClip* clip;
        std::string source;  // object name
        bool oneShot;
        bool loop;
        bool muted;
    };
    void Play(engine::SoundSource& source, const engine::SoundClip& clip, bool oneShot,
              bool loop) override {
        plays.push_back({&clip, source.object().name(), oneShot, loop, source.mute()});
    }
    void Stop(engine::SoundSource& source) override { stops.push_back(source.object().name()); }

    std::vector<Entry> plays;
    std::vector<std::string> stops;
};

}  // namespace testing_support
