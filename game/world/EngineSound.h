#pragma once

#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A road vehicle's engine note that follows the car: looping layers recorded from low to high
// revs, blended by the share of the top speed (each layer loudest at its place along the range),
// louder on the throttle. Sits beside the vehicle controller.
class EngineSound : public engine::ComponentOf<EngineSound> {
public:
    std::vector<engine::Ref<engine::SoundSource>> layers;  // low revs first; each loops
    float idleVolume = 0.35f;
    float throttleVolume = 0.3f;  // added at full throttle
    float share = 0;              // of the top speed, last frame

    void OnUpdate() override;
};

}  // namespace game
