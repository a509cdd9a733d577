#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/Material.h"

namespace game {

// The under-water look: below underwaterLevel (world height of this object) the scene gets a
// blue fog and no sky; surfacing brings back the fog the scene had when this was first enabled.
// The scene's settings are written only when the height crosses the level.
class Underwater : public engine::ComponentOf<Underwater> {
public:
    int underwaterLevel = 7;
    bool defaultFog = false;                          // captured when first enabled
    glm::vec4 defaultFogColor{0, 0, 0, 0};            // captured when first enabled
    float defaultFogDensity = 0;                      // captured when first enabled
    std::shared_ptr<engine::Material> defaultSkybox;  // restored on surfacing
    std::shared_ptr<engine::Material> noSkybox;       // used under water
    float fogDensityMyValue = 0.04f;
    bool isUnderwater = false;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
