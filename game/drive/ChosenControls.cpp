/*
 * Carries the choice held in GameSettings over to the HUD at each enable; a value other than
 * Accelerometer selects the simple set.
 */
#include "game/drive/ChosenControls.h"

#include "game/drive/GameSettings.h"
#include "game/drive/GameUIController.h"

namespace game {

void ChosenControls::OnEnable() {
    GameSettings* settings = GameSettings::Instance.Get();
    GameUIController* hud = GameUIController::Instance.Get();
    if (!settings || !hud) {
        return;
    }
    if (settings->controlsType == ControlsType::Accelerometer) {
        hud->SelectAcceleration();
    } else {
        hud->SelectSimpleControls();
    }
}

}  // namespace game
