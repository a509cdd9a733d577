#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundPlayRecord.h"

namespace engine {

// The headless backend: plays nothing, records every play (the console's `sounds` command and
// tests read them).
class RecordingAudioBackend : public AudioBackend {
public:
    void Play(SoundSource& source, const SoundClip& clip, bool oneShot, bool loop) override;
    void Stop(SoundSource& source) override;
    void SetListenerVolume(float volume) override { listenerVolume_ = volume; }

    // The plays since the last call, oldest first; clears them.
    std::vector<SoundPlayRecord> TakePlays();
    const std::vector<SoundPlayRecord>& Plays() const { return plays_; }
    // Object paths of the sources stopped since the last TakeStops.
    std::vector<std::string> TakeStops();
    float listenerVolume() const { return listenerVolume_; }

private:
    std::vector<SoundPlayRecord> plays_;
    std::vector<std::string> stops_;
    float listenerVolume_ = 1;
};

}  // namespace engine
