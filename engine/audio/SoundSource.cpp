/*
 * Starts and stops clips through the current audio backend and keeps its own estimate of when they
 * end. The backend is never asked whether something still sounds: Play and PlayOneShot store end
 * times computed from length and pitch, and IsPlaying compares them with unscaled time.
 */
#include "engine/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
float Clamp01(float v) {
    // std::clamp would pass NaN through, so it is mapped to silence or flat 2D here.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void SoundSource::SetMute(bool mute) {
    mute_ = mute;
    if (HasObject()) {
        AudioBackend::Current().SourceChanged(*this);
    }
}

void SoundSource::SetPitch(float pitch) {
    // The lower bound also keeps the divisions by pitch_ below away from zero.
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
}

void SoundSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (HasObject()) {
        AudioBackend::Current().SourceChanged(*this);
    }
}

void SoundSource::SetSpatialBlend(float blend) {
    spatialBlend_ = Clamp01(blend);
    if (HasObject()) {
        AudioBackend::Current().SourceChanged(*this);
    }
}

double SoundSource::Now() const {
    return Engine::Exists() ? Engine::Get().time().unscaledTime : 0.0;
}

void SoundSource::Play() {
    if (!clip) {
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning(fmt::format("Sound source on {} is disabled; {} not played",
                                 HasObject() ? object().Path() : "no object", clip->name()));
        return;
    }
    AudioBackend::Current().Play(*this, *clip, false, loop);
    playing_ = true;
    playingLoop_ = loop;
    // A 3-second clip at pitch 2 ends after 1.5 seconds. A later SetPitch does not move this end
    // time.
    playEnd_ = Now() + clip->lengthSeconds() / pitch_;
}

void SoundSource::Stop() {
    // Must be read before the fields are reset, or the backend would never be told to stop. A
    // second Stop, as when OnDestroy follows OnDisable, finds nothing playing and skips the
    // backend.
    const bool wasPlaying = IsPlaying();
    playing_ = false;
    playingLoop_ = false;
    oneShotEnd_ = 0;
    if (wasPlaying && HasObject()) {
        AudioBackend::Current().Stop(*this);
    }
}

void SoundSource::PlayOneShot(std::shared_ptr<SoundClip> oneShot) {
    const std::string where = HasObject() ? object().Path() : "no object";
    if (!oneShot) {
        Log::Warning(fmt::format("Sound source on {} was asked to play no clip", where));
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning(
            fmt::format("Sound source on {} is disabled; {} not played", where, oneShot->name()));
        return;
    }
    AudioBackend::Current().Play(*this, *oneShot, true, false);
    // Overlapping one-shots share one end time; a short one must not cut off a longer one already
    // running.
    oneShotEnd_ = std::max(oneShotEnd_, Now() + oneShot->lengthSeconds() / pitch_);
}

bool SoundSource::IsPlaying() const {
    const double now = Now();
    return (playing_ && (playingLoop_ || now < playEnd_)) || now < oneShotEnd_;
}

void SoundSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void SoundSource::OnDisable() {
    Stop();
}

void SoundSource::OnDestroy() {
    Stop();
}

}  // namespace engine
