/*
 * Drives SDL2_mixer channels for sound sources. Play gets the clip from ChunkFor, converted at the
 * source's pitch, has StartChannel run it, and then notes the source in owners_ and the kind of
 * play in mainChannel_, both indexed by channel number. The other calls search owners_ to find a
 * source's channels. An entry is not cleared when a sound ends by itself, so code that reads or
 * sets levels asks Mix_Playing as well.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's whole steps, with MIX_MAX_VOLUME at 128: 0.5 becomes 64.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::shared_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(
            fmt::format("Sound: no audio device ({}); the game goes on silent", SDL_GetError()));
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(
            fmt::format("Sound: no audio device ({}); the game goes on silent", Mix_GetError()));
        // No backend object exists yet, so no destructor would undo the SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    Mix_AllocateChannels(kFirstChannels);
    // Both arrays must stay as long as the mixer's channel count, because channel numbers index
    // them directly; StartChannel grows all three together.
    backend->owners_.assign(kFirstChannels, nullptr);
    backend->mainChannel_.assign(kFirstChannels, false);
    backend->SetListenerVolume(AudioListener::MixVolume());
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback ends first, then the chunks are freed while the mixer is still open, and only then
    // is the device closed.
    Mix_HaltChannel(-1);
    for (auto& [clip, converted] : chunks_) {
        FreeChunk(converted);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::FreeChunk(Converted& converted) {
    if (!converted.chunk) {
        return;
    }
    auto* chunk = static_cast<Mix_Chunk*>(converted.chunk);
    for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch) {
        // A playing channel reads straight from converted.data, so it is halted before that buffer
        // goes. Mix_GetChunk may also name a chunk that has finished, where halting changes
        // nothing.
        if (Mix_GetChunk(ch) == chunk) {
            Mix_HaltChannel(ch);
        }
    }
    Mix_FreeChunk(chunk);
    converted.chunk = nullptr;
}

void* SdlMixerAudioBackend::ChunkFor(const SoundClip& clip, float pitch) {
    if (clip.samples().empty() || clip.sampleRate() <= 0 || clip.channels() <= 0) {
        return nullptr;  // a clip with a name and length only: nothing to hear
    }
    // Pitch 1.5 gives 150, so a 44100 Hz clip is read as 66150 Hz; zero and negative pitches end
    // up at 1.
    const int pitchPercent = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    const std::pair<const SoundClip*, int> key{&clip, pitchPercent};
    // Read as if recorded at a scaled rate, the clip plays faster and higher (or slower, lower).
    const int sourceRate = std::max(1, clip.sampleRate() * pitchPercent / 100);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        // The key holds only the clip's address, so the sample buffer must match too. A matching
        // entry with a null chunk is a remembered failure: it returns null without converting or
        // warning again.
        if (it->second.samples == clip.samples().data() &&
            it->second.bytes == clip.samples().size()) {
            return it->second.chunk;
        }
        // A new clip where a freed one lived.
        FreeChunk(it->second);
        chunks_.erase(it);
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Raw chunks are played as they are, so the target is the format the mixer really opened with.
    Mix_QuerySpec(&frequency, &format, &channels);
    SDL_AudioCVT cvt;
    const SDL_AudioFormat from = clip.bitsPerSample() == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(clip.channels()), sourceRate, format,
                          static_cast<Uint8>(channels), frequency) < 0) {
        Log::Warning(fmt::format("Sound: {} cannot be converted for the device: {}", clip.name(),
                                 SDL_GetError()));
        chunks_[key] = Converted{clip.samples().data(), clip.samples().size(), {}, nullptr};
        return nullptr;
    }
    Converted converted;
    converted.samples = clip.samples().data();
    converted.bytes = clip.samples().size();
    cvt.len = static_cast<int>(clip.samples().size());
    // SDL converts in place and may need room for len * len_mult bytes on the way; the buffer is
    // cut to the final length afterwards.
    converted.data.resize(static_cast<std::size_t>(cvt.len) * std::max(cvt.len_mult, 1));
    std::memcpy(converted.data.data(), clip.samples().data(), clip.samples().size());
    cvt.buf = converted.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning(fmt::format("Sound: {} cannot be converted for the device: {}", clip.name(),
                                 SDL_GetError()));
        chunks_[key] = Converted{clip.samples().data(), clip.samples().size(), {}, nullptr};
        return nullptr;
    }
    converted.data.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    converted.chunk =
        Mix_QuickLoad_RAW(converted.data.data(), static_cast<Uint32>(converted.data.size()));
    // Moving the vector keeps its heap buffer, so the chunk's pointer into data stays valid inside
    // the map.
    return chunks_.emplace(key, std::move(converted)).first->second.chunk;
}

int SdlMixerAudioBackend::StartChannel(void* chunk, bool loop) {
    int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
    // When no channel can be had, the pool doubles from 32 through 64 and 128 to 256 and the play
    // is tried once more.
    if (ch < 0 && owners_.size() < kMaxChannels) {
        const int more = static_cast<int>(std::min<std::size_t>(owners_.size() * 2, kMaxChannels));
        Mix_AllocateChannels(more);
        owners_.resize(static_cast<std::size_t>(more), nullptr);
        mainChannel_.resize(static_cast<std::size_t>(more), false);
        ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
    }
    if (ch < 0 && !warnedFull_) {
        warnedFull_ = true;
        Log::Warning(
            fmt::format("Sound: all {} channels busy; a sound was dropped", owners_.size()));
    }
    return ch;
}

float SdlMixerAudioBackend::VolumeOf(const SoundSource& source) const {
    return AudioListener::SourceVolume(source);
}

void SdlMixerAudioBackend::Play(SoundSource& source, const SoundClip& clip, bool oneShot,
                                bool loop) {
    // This comes before the chunk is looked up, so a plain play of a clip with nothing to hear
    // still silences the previous one. One-shots keep sounding, as their mainChannel_ is false.
    if (!oneShot) {
        for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
            if (owners_[ch] == &source && mainChannel_[ch]) {
                Mix_HaltChannel(static_cast<int>(ch));
                owners_[ch] = nullptr;
            }
        }
    }
    void* chunk = ChunkFor(clip, source.pitch());
    if (!chunk) {
        return;
    }
    const int ch = StartChannel(chunk, loop && !oneShot);
    if (ch < 0) {
        return;
    }
    // A channel keeps the volume of its last sound, so it is set on every start.
    Mix_Volume(ch, MixVolume(VolumeOf(source)));
    owners_[static_cast<std::size_t>(ch)] = &source;
    mainChannel_[static_cast<std::size_t>(ch)] = !oneShot;
}

void SdlMixerAudioBackend::Stop(SoundSource& source) {
    for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
        // Finished channels may match as well; halting them is harmless, and clearing the entry
        // drops the pointer to the source.
        if (owners_[ch] == &source) {
            Mix_HaltChannel(static_cast<int>(ch));
            owners_[ch] = nullptr;
        }
    }
}

void SdlMixerAudioBackend::SourceChanged(SoundSource& source) {
    const int volume = MixVolume(VolumeOf(source));
    for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
        if (owners_[ch] == &source && Mix_Playing(static_cast<int>(ch))) {
            Mix_Volume(static_cast<int>(ch), volume);
        }
    }
}

void SdlMixerAudioBackend::GroupVolumesChanged() {
    for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
        // A sounding channel's owner is alive: a source stops its channels when it goes.
        if (owners_[ch] && Mix_Playing(static_cast<int>(ch))) {
            Mix_Volume(static_cast<int>(ch), MixVolume(VolumeOf(*owners_[ch])));
        }
    }
}

void SdlMixerAudioBackend::SetListenerVolume(float volume) {
    Mix_MasterVolume(MixVolume(volume));
}

int SdlMixerAudioBackend::PlayingChannels(const SoundSource& source) const {
    int n = 0;
    for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
        n += owners_[ch] == &source && Mix_Playing(static_cast<int>(ch)) ? 1 : 0;
    }
    return n;
}

int SdlMixerAudioBackend::PlayingChannels() const {
    return Mix_Playing(-1);
}

float SdlMixerAudioBackend::ChannelVolume(const SoundSource& source) const {
    for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
        if (owners_[ch] == &source && Mix_Playing(static_cast<int>(ch))) {
            // Passing -1 reads the volume without changing it. The first sounding channel speaks
            // for the rest, since SourceChanged sets them all alike.
            return static_cast<float>(Mix_Volume(static_cast<int>(ch), -1)) / MIX_MAX_VOLUME;
        }
    }
    return -1;
}

}  // namespace engine
