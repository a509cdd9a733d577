/*
 * Holds the volumes as file-level state, so they outlast a change of backend, and tells the
 * current backend of changes. Listener and master volume are sent as one product, while a group
 * change is only announced: the backend then asks SourceVolume again for the sources it is
 * playing.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundSource.h"

namespace engine {

namespace {
float listenerVolume = 1;
float masterVolume = 1;
float groupVolumes[2] = {1, 1};  // by SoundGroup

float Clamped(float volume) {
    // std::clamp would let NaN through, so it is turned into silence first.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

int IndexOf(SoundGroup group) {
    return group == SoundGroup::Music ? 1 : 0;
}
}  // namespace

void AudioListener::SetVolume(float volume) {
    listenerVolume = Clamped(volume);
    AudioBackend::Current().SetListenerVolume(MixVolume());
}

float AudioListener::Volume() {
    return listenerVolume;
}

void AudioListener::SetMasterVolume(float volume) {
    masterVolume = Clamped(volume);
    AudioBackend::Current().SetListenerVolume(MixVolume());
}

float AudioListener::MasterVolume() {
    return masterVolume;
}

void AudioListener::SetGroupVolume(SoundGroup group, float volume) {
    groupVolumes[IndexOf(group)] = Clamped(volume);
    AudioBackend::Current().GroupVolumesChanged();
}

float AudioListener::GroupVolume(SoundGroup group) {
    return groupVolumes[IndexOf(group)];
}

float AudioListener::MixVolume() {
    return listenerVolume * masterVolume;
}

float AudioListener::SourceVolume(const SoundSource& source) {
    return source.mute() ? 0.0f : source.volume() * GroupVolume(source.group);
}

}  // namespace engine
