/*
 * Keeps one process-wide backend in a function-local static and creates a recorder on first use
 * when none was chosen.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

namespace {
std::shared_ptr<AudioBackend>& Slot() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}
}  // namespace

void AudioBackend::Use(std::shared_ptr<AudioBackend> backend) {
    Slot() = std::move(backend);
    // The new backend missed earlier volume changes; after Use(nullptr), Current() makes a
    // recorder here.
    Current().SetListenerVolume(AudioListener::MixVolume());
}

AudioBackend& AudioBackend::Current() {
    auto& backend = Slot();
    if (!backend) {
        backend = std::make_shared<RecordingAudioBackend>();
    }
    return *backend;
}

}  // namespace engine
