#include "game/drive/GameUIController.h"

#include <string>

#include "engine/core/MathUtil.h"

namespace game {

engine::Ref<GameUIController> GameUIController::Instance;

void GameUIController::OnCreate() {
    Instance = this;
    speedometerRotation = glm::vec3(0, 0, speedometerAngles.x);
}

void GameUIController::UpdateGearLabel(int gearValue, float speedValue) {
    const float n = nStep;
    if (speedValue < -n) {
        gearLabel->text = "R";
    } else if (speedValue > -n && speedValue < n) {
        gearLabel->text = "P";
    } else {
        // The vehicle counts gears from 0; the driver reads them from 1.
        gearLabel->text = std::to_string(engine::math::SaturatingAdd(gearValue, 1));
    }
}

void GameUIController::UpdateDistanceLabel(int value) {
    distanceLabel->text = std::to_string(value);
}

void GameUIController::UpdateSpeedometer(float value) {
    const float upper = speedometerAngles.x;
    const float lower = speedometerAngles.y;
    const float raw = upper - 4 * value;  // 4 degrees per speed unit, falling as speed rises
    // The lower bound is tested first, so bounds given the wrong way round pin the needle low.
    float z = raw;
    if (raw < lower) {
        z = lower;
    } else if (raw > upper) {
        z = upper;
    }
    speedometerRotation.z = z;
    speedometerSprite->transform().SetLocalEulerAngles(speedometerRotation);
}

void GameUIController::OpenControlsChooser() {
    controlsContainer->SetActive(true);
}

void GameUIController::CloseControlsChooser() {
    controlsContainer->SetActive(false);
}

void GameUIController::SelectAcceleration() {
    simpleControls->SetActive(false);
    accelerometerControls->SetActive(true);
}

void GameUIController::SelectSimpleControls() {
    simpleControls->SetActive(true);
    accelerometerControls->SetActive(false);
}

}  // namespace game
