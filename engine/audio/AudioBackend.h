#pragma once

#include <memory>

namespace engine {

class SoundSource;
class SoundClip;

// Where sound sources send their sound: SDL2_mixer in the windowed game, a recorder when
// headless. Chosen once by the app or a test fixture; without a choice a recorder is used.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts clip on source. A one-shot mixes over what the source plays; a plain play replaces
    // the source's current clip. A looping play runs until Stop.
    virtual void Play(SoundSource& source, const SoundClip& clip, bool oneShot, bool loop) = 0;
    // Stops everything the source plays, one-shots included.
    virtual void Stop(SoundSource& source) = 0;
    // Mute, volume or spatial blend of a source changed; read them from the source.
    virtual void SourceChanged(SoundSource& /*source*/) {}
    // The volume over everything (AudioListener::MixVolume), 0..1.
    virtual void SetListenerVolume(float /*volume*/) {}
    // A sound group's volume changed: every playing source is heard at a new level.
    virtual void GroupVolumesChanged() {}

    static void Use(std::shared_ptr<AudioBackend> backend);
    static AudioBackend& Current();
};

}  // namespace engine
