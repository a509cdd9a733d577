#pragma once

namespace engine {

class Registry;

// SoundSource with its fields and operations.
void RegisterAudioComponents(Registry& registry);

}  // namespace engine
