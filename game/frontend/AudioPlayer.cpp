/*
 * Plays sounds by looking them up in a table filled from the "Sounds" folder. OnCreate publishes
 * the instance and fills the table, so play requests must come after it. Both forms of PlaySound
 * end in Lookup by name, which logs a warning and returns null for an unknown sound; the caller
 * then plays nothing. One-shots and the loop use separate sources.
 */
#include "game/frontend/AudioPlayer.h"

#include <fmt/format.h>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace game {

engine::Ref<AudioPlayer> AudioPlayer::Instance;

void AudioPlayer::OnCreate() {
    Instance = this;
    GetAllSounds();
}

void AudioPlayer::GetAllSounds() {
    const auto clips = engine::SoundClip::LoadFolder("Sounds");
    if (clips.empty()) {
        engine::Log::Warning("Can't find sounds in dir _assets/Resources/Sounds_!");
        return;
    }
    for (const auto& clip : clips) {
        // Names are the keys: a repeated name keeps the first clip and the table never changes.
        if (!sounds.emplace(clip->name(), clip).second && sounds[clip->name()] != clip) {
            engine::Log::Warning(fmt::format(
                "Sound \"{}\" is in the \"Sounds\" folder twice; the first is kept", clip->name()));
        }
    }
}

std::shared_ptr<engine::SoundClip> AudioPlayer::Lookup(const std::string& name) const {
    const auto it = sounds.find(name);
    if (it == sounds.end()) {
        engine::Log::Warning("Can't find audioclip with name : " + name);
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<engine::SoundClip> AudioPlayer::Lookup(
    const std::shared_ptr<engine::SoundClip>& clip) const {
    if (!clip) {
        engine::Log::Warning("Audioclip not attached to script");
        return nullptr;
    }
    // Only the name of the given clip matters from here on.
    return Lookup(clip->name());
}

void AudioPlayer::PlaySound(std::string clipName) {
    if (clipName.empty()) {
        engine::Log::Warning("Audioclip not attached to script");
        return;
    }
    if (const auto sound = Lookup(clipName)) {
        oneShotSoundsSource->PlayOneShot(sound);
    }
}

void AudioPlayer::PlaySound(std::shared_ptr<engine::SoundClip> clip) {
    if (const auto sound = Lookup(clip)) {
        oneShotSoundsSource->PlayOneShot(sound);
    }
}

void AudioPlayer::PlayLoopSound(std::shared_ptr<engine::SoundClip> clip) {
    const auto sound = Lookup(clip);
    // The lookup comes first, so an unknown clip is logged even while a loop is playing. To change
    // loops, call StopLoopSound before this.
    if (!sound || loopSoundSource->IsPlaying()) {
        return;
    }
    loopSoundSource->clip = sound;
    loopSoundSource->loop = true;
    loopSoundSource->Play();
}

void AudioPlayer::StopLoopSound() {
    loopSoundSource->Stop();
    loopSoundSource->loop = false;
    loopSoundSource->clip = nullptr;
}

void AudioPlayer::MuteSounds(bool flag) {
    // Reaches only the listed sources: the one-shot and loop sources are muted only if they are in
    // the list too.
    for (const auto& source : sources) {
        source->SetMute(flag);
    }
}

}  // namespace game
