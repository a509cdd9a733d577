#include "game/drive/ControlsChooser.h"

#include "game/drive/GameSettings.h"

namespace game {

void ControlsChooser::OpenControlsChooser() {
    controlsContainer->SetActive(true);
}

void ControlsChooser::CloseControlsChooser() {
    controlsContainer->SetActive(false);
}

void ControlsChooser::SelectAcceleration() {
    GameSettings::Instance->controlsType = ControlsType::Accelerometer;
}

void ControlsChooser::SelectSimpleControls() {
    GameSettings::Instance->controlsType = ControlsType::Simple;
}

}  // namespace game
