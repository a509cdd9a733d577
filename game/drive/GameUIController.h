#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// The driving HUD: gear, distance and the speedometer needle, fed each frame by MakeGame; also
// switches the on-screen control sets.
class GameUIController : public engine::ComponentOf<GameUIController> {
public:
    static engine::Ref<GameUIController> Instance;

    engine::Ref<engine::Object> controlsContainer;
    engine::Ref<engine::Object> accelerometerControls;
    engine::Ref<engine::Object> simpleControls;
    engine::Ref<engine::Label> gearLabel;
    engine::Ref<engine::Label> distanceLabel;
    engine::Ref<engine::Object>
        speedometerSprite;  // the needle; only its local rotation is written
    // x: needle angle at speed 0 and the upper bound; y: the lower bound. Degrees.
    glm::vec2 speedometerAngles{-132, 132};
    float nStep = 0.5f;                      // speed band around 0 that reads as park
    glm::vec3 speedometerRotation{0, 0, 0};  // Euler degrees of the needle; z is the last angle

    void UpdateGearLabel(int gearValue, float speedValue);
    void UpdateDistanceLabel(int value);
    void UpdateSpeedometer(float value);
    void OpenControlsChooser();
    void CloseControlsChooser();
    void SelectAcceleration();
    void SelectSimpleControls();

    void OnCreate() override;
};

}  // namespace game
