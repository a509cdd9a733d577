#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through SDL2_mixer: a source's Play runs on a channel of its own (looping until Stop
// when asked), each one-shot on any free channel, so they overlap; mute and volume set the
// source's channels, the listener volume the master volume. Positions are not used: all sound
// is flat. Clips are converted to the device's format once and kept, once per pitch the source
// asks for (a pitch is a conversion from a sample rate scaled by it, rounded to hundredths).
class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the default sound device; null, after one warning, when there is none (the caller
    // keeps a silent backend and the game goes on).
    static std::shared_ptr<SdlMixerAudioBackend> Open();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    void Play(SoundSource& source, const SoundClip& clip, bool oneShot, bool loop) override;
    void Stop(SoundSource& source) override;
    void SourceChanged(SoundSource& source) override;
    void SetListenerVolume(float volume) override;
    void GroupVolumesChanged() override;

    // Channels sounding now, for one source or for all.
    int PlayingChannels(const SoundSource& source) const;
    int PlayingChannels() const;
    // The mixer volume (0..1) of the source's sounding channels; -1 when none sounds.
    float ChannelVolume(const SoundSource& source) const;

private:
    SdlMixerAudioBackend() = default;

    struct Converted {
        const void* samples = nullptr;  // the clip's buffer it was made from
        std::size_t bytes = 0;
        std::vector<unsigned char> data;
        void* chunk = nullptr;  // Mix_Chunk over `data`
    };

    void* ChunkFor(const SoundClip& clip, float pitch);
    void FreeChunk(Converted& converted);
    int StartChannel(void* chunk, bool loop);
    float VolumeOf(const SoundSource& source) const;

    std::map<std::pair<const SoundClip*, int>, Converted> chunks_;  // by clip and pitch x 100
    std::vector<const SoundSource*> owners_;  // by channel; may name a gone source once silent
    std::vector<bool> mainChannel_;           // the channel holds the owner's Play, not a one-shot
    bool warnedFull_ = false;
};

}  // namespace engine
