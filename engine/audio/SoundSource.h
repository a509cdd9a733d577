#pragma once

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundGroup.h"
#include "engine/core/Component.h"

namespace engine {

// A sound source on an object. Playing state runs in unscaled time, like real audio: a clip plays
// for its length even while the game is paused; a looping clip plays until stopped. Disabling
// or destroying the source stops it.
class SoundSource : public ComponentOf<SoundSource> {
public:
    std::shared_ptr<SoundClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    SoundGroup group = SoundGroup::Effects;  // the volume slider it follows

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);  // clamped to 0..1: 0 flat 2D, 1 fully 3D
    float pitch() const { return pitch_; }
    // Playback rate, clamped to 0.25..4 (2 is an octave up); it applies from the next play.
    void SetPitch(float pitch);

    // Plays clip from its start, replacing what the source played (nothing without a clip).
    void Play();
    void Stop();
    // Plays this clip once over whatever the source plays; `clip` is not changed.
    void PlayOneShot(std::shared_ptr<SoundClip> oneShot);
    // True while the clip started by Play (until its length, or until Stop when looping) or a
    // one-shot still sounds.
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double Now() const;

    bool mute_ = false;
    float volume_ = 1;
    float spatialBlend_ = 0;
    float pitch_ = 1;
    bool playing_ = false;
    bool playingLoop_ = false;
    double playEnd_ = 0;     // unscaled seconds when the Play clip ends
    double oneShotEnd_ = 0;  // unscaled seconds when the last one-shot ends
};

}  // namespace engine
