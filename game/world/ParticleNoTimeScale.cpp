/*
 * Steps the particle system by hand with unscaled time whenever the time scale is close to zero.
 */
#include "game/world/ParticleNoTimeScale.h"

#include "engine/core/Engine.h"

namespace game {

void ParticleNoTimeScale::OnCreate() {
    particle = object().GetComponent<engine::ParticleSystem>();
    psRenderer = object().GetComponent<engine::ParticleSystemRenderer>();
    psRenderer->sortingOrder = 1;
}

void ParticleNoTimeScale::OnUpdate() {
    const engine::Time& time = engine::Engine::Get().time();
    // From a scale of 0.01 up, nothing is stepped here.
    if (time.timeScale < 0.01f) {
        particle->Simulate(time.unscaledDeltaTime, true, false);
    }
}

}  // namespace game
