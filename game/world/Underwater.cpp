/*
 * Compares the object's height with the level each frame and rewrites the active scene's fog and
 * sky on a crossing, with isUnderwater as the latch. OnStart has to save the fog before OnUpdate
 * first overwrites it. The sky is not captured: both skies come from the material fields.
 */
#include "game/world/Underwater.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace game {

namespace {

// The render settings take the sky by material name, so a null material is turned into an empty
// name here instead of being dereferenced.
std::string SkyName(const std::shared_ptr<engine::Material>& material) {
    return material ? material->name() : std::string();
}

}  // namespace

void Underwater::OnStart() {
    if (engine::Camera* camera = engine::Camera::Main()) {
        camera->backgroundColor = glm::vec4(0, 0.4f, 0.7f, 1);
    } else {
        engine::Log::Warning("Underwater on " + object().Path() +
                             ": no main camera to give the water colour");
    }
    const engine::RenderSettings& render =
        engine::RenderSettings::Of(engine::Engine::Get().activeScene());
    defaultFog = render.fog;
    defaultFogColor = render.fogColor;
    defaultFogDensity = render.fogDensity;
}

void Underwater::OnUpdate() {
    const float y = transform().position().y;
    engine::RenderSettings& render =
        engine::RenderSettings::Of(engine::Engine::Get().activeScene());
    // A height exactly at the level counts as surfaced: with a level of 7, 6.99 is under and 7.0
    // is not.
    if (y < static_cast<float>(underwaterLevel) && !isUnderwater) {
        isUnderwater = true;
        render.fog = true;
        render.fogColor = glm::vec4(0, 0.4f, 0.7f, 0.6f);
        render.fogDensity = fogDensityMyValue;
        render.sky = SkyName(noSkybox);
    } else if (y >= static_cast<float>(underwaterLevel) && isUnderwater) {
        isUnderwater = false;
        render.fog = defaultFog;
        render.fogColor = defaultFogColor;
        render.fogDensity = defaultFogDensity;
        render.sky = SkyName(defaultSkybox);
    }
}

}  // namespace game
