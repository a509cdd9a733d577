/*
 * Appends a record for each play and an object path for each stop, in call order, so that sound
 * can be checked without a device. Both lists grow until the matching Take call empties them.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Engine.h"

namespace engine {

void RecordingAudioBackend::Play(SoundSource& source, const SoundClip& clip, bool oneShot,
                                 bool loop) {
    SoundPlayRecord record;
    record.clip = clip.name();
    record.source = source.HasObject() ? source.object().Path() : std::string();
    // Without an engine there is no game clock, so the play is stamped 0.
    record.gameTime = Engine::Exists() ? Engine::Get().time().time : 0;
    record.oneShot = oneShot;
    record.loop = loop;
    record.muted = source.mute();
    record.volume = source.volume();
    record.pitch = source.pitch();
    plays_.push_back(std::move(record));
}

void RecordingAudioBackend::Stop(SoundSource& source) {
    // A source without an object still adds an entry, an empty path.
    stops_.push_back(source.HasObject() ? source.object().Path() : std::string());
}

std::vector<SoundPlayRecord> RecordingAudioBackend::TakePlays() {
    std::vector<SoundPlayRecord> plays;
    plays.swap(plays_);
    return plays;
}

std::vector<std::string> RecordingAudioBackend::TakeStops() {
    std::vector<std::string> stops;
    stops.swap(stops_);
    return stops;
}

}  // namespace engine
