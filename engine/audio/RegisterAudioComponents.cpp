/*
 * Registers SoundSource under its name with its fields, properties and operations. Mute, volume
 * and spatialBlend are bound through getter and setter, not as raw fields, since a backend has to
 * hear of their changes (AudioBackend::SourceChanged). isPlaying is bound to a getter alone.
 */
#include "engine/audio/RegisterAudioComponents.h"

#include "engine/audio/SoundSource.h"
#include "engine/data/Property.h"
#include "engine/data/Registry.h"

namespace engine {

void RegisterAudioComponents(Registry& registry) {
    auto source = registry.Add<SoundSource>("SoundSource");
    source.Field("clip", &SoundSource::clip).Field("loop", &SoundSource::loop);
    AddProperty(source, "mute", &SoundSource::mute, &SoundSource::SetMute);
    AddProperty(source, "volume", &SoundSource::volume, &SoundSource::SetVolume);
    AddProperty(source, "spatialBlend", &SoundSource::spatialBlend, &SoundSource::SetSpatialBlend);
    source.Field("playOnAwake", &SoundSource::playOnAwake);
    source.Field("group", &SoundSource::group);
    AddReadOnly(source, "isPlaying", &SoundSource::IsPlaying);
    source.Op("Play", &SoundSource::Play)
        .Op("Stop", &SoundSource::Stop)
        .Op("PlayOneShot", &SoundSource::PlayOneShot);
}

}  // namespace engine
