#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A fog zone: when the player drives in, the scene's fog blends towards this
// zone's colour and density, a fraction of the remaining gap per frame, until
// the density comes within 5 % of the target. Only the zone entered last
// blends.
class FogTrigger : public engine::ComponentOf<FogTrigger> {
public:
    // The zone the player entered last.
    static engine::Ref<FogTrigger> activeTrigger;

    glm::vec4 fogColor{0, 0, 0, 1};  // RGBA
    float targetDensity = 0.01f;
    float changeTimeSpeed = 1;   // share of the gap closed per second of game time
    bool isColorChange = false;  // this zone is blending

    void StopUpdateFog();

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void UpdateFog();
};

}  // namespace game
