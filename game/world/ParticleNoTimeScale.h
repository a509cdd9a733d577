#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace game {

// Keeps a particle effect moving on real time while the game is paused, drawn over the other
// effects.
class ParticleNoTimeScale : public engine::ComponentOf<ParticleNoTimeScale> {
public:
    engine::Ref<engine::ParticleSystem> particle;            // taken from this object at creation
    engine::Ref<engine::ParticleSystemRenderer> psRenderer;  // taken from this object at creation

    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace game
