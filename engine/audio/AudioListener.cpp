#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {
float listenerVolume = 1;
}

void AudioListener::SetVolume(float volume) {
    listenerVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    AudioBackend::Current().SetListenerVolume(listenerVolume);
}

float AudioListener::Volume() {
    return listenerVolume;
}

}  // namespace engine
