#pragma once

#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/ChaseCamera.h"

namespace game {

// On the player's car: a knock into traffic ("AICars") faster than minImpactSpeed sounds one of
// the "HitClips" and jolts the chase camera a little, harder the harder the hit.
class CarImpacts : public engine::ComponentOf<CarImpacts> {
public:
    float minImpactSpeed = 1.5f;                               // m/s between the two
    float shakePerMetrePerSecond = 0.03f;                      // metres of jolt
    float maxShake = 0.35f;                                    // metres
    std::vector<std::shared_ptr<engine::SoundClip>> hitClips;  // loaded when first enabled
    engine::Ref<engine::SoundSource> aSource;
    engine::Ref<ChaseCamera> chaseCamera;
    int collisions = 0;

    void OnStart() override;
    void OnContactEnter(const engine::Contact& contact) override;
};

}  // namespace game
