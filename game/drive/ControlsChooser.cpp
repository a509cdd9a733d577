/*
 * Opens and closes the choice panel and writes each choice twice: to GameSettings, which
 * ChosenControls reads when the HUD is enabled, and to GameOptions as the enum's integer value.
 */
#include "game/drive/ControlsChooser.h"

#include "game/drive/GameSettings.h"
#include "game/frontend/GameOptions.h"

namespace game {

void ControlsChooser::OpenControlsChooser() {
    controlsContainer->SetActive(true);
}

void ControlsChooser::CloseControlsChooser() {
    controlsContainer->SetActive(false);
}

void ControlsChooser::SelectAcceleration() {
    // A GameSettings must exist before either Select method runs.
    GameSettings::Instance->controlsType = ControlsType::Accelerometer;
    // Kept for the next start too, as the Settings panel keeps it.
    GameOptions::Set(GameOptions::kControls, static_cast<int32_t>(ControlsType::Accelerometer));
}

void ControlsChooser::SelectSimpleControls() {
    GameSettings::Instance->controlsType = ControlsType::Simple;
    GameOptions::Set(GameOptions::kControls, static_cast<int32_t>(ControlsType::Simple));
}

}  // namespace game
