#include "game/world/FogTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace game {

engine::Ref<FogTrigger> FogTrigger::activeTrigger;

void FogTrigger::StopUpdateFog() {
    isColorChange = false;
}

void FogTrigger::OnStart() {
    // The zone's volume is there to be driven into, not to be seen.
    if (auto* renderer = object().GetComponent<engine::Renderer>()) {
        renderer->SetEnabled(false);
    }
}

void FogTrigger::OnUpdate() {
    UpdateFog();
}

void FogTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag("Player")) {
        return;
    }
    isColorChange = true;
    // Driving back into the zone that blends already keeps it blending; any other
    // zone stops where it stands, so only one pulls the fog at a time.
    FogTrigger* previous = activeTrigger.Get();
    if (previous && previous != this) {
        previous->isColorChange = false;
    }
    activeTrigger = this;
}

void FogTrigger::UpdateFog() {
    if (!isColorChange) {
        return;
    }
    engine::Engine& e = engine::Engine::Get();
    const float t = engine::math::Clamp01(e.time().deltaTime * changeTimeSpeed);
    engine::RenderSettings& render = engine::RenderSettings::Of(e.activeScene());
    render.fogColor += (fogColor - render.fogColor) * t;
    render.fogDensity += (targetDensity - render.fogDensity) * t;

    // Close enough but not equal: a target the fog already has exactly (or 0)
    // never stops here.
    const float d = render.fogDensity;
    if ((0.95f * targetDensity <= d && d < targetDensity) ||
        (targetDensity < d && d <= 1.05f * targetDensity)) {
        isColorChange = false;
    }
}

}  // namespace game
