/*
 * Ties text names to the members of three component types: the pause menu, the turn-the-phone
 * prompt and the input hint. The names are separate strings, so renaming a member in C++ leaves
 * its registered name as it was.
 */
#include "game/frontend/RegisterPauseMenu.h"

#include "engine/data/Registry.h"
#include "game/frontend/InputHint.h"
#include "game/frontend/PauseMenu.h"
#include "game/frontend/TurnPhonePrompt.h"

namespace game {

void RegisterPauseMenu(engine::Registry& registry) {
    // Writing isPaused alone moves neither the clock nor the panel; the Pause and Resume
    // operations keep the flag, the saved scale and the panel in step.
    registry.Add<PauseMenu>("PauseMenu")
        .Field("pausePanel", &PauseMenu::pausePanel)
        .Field("soundLabel", &PauseMenu::soundLabel)
        .Field("menuLoader", &PauseMenu::menuLoader)
        .Field("confirmPanel", &PauseMenu::confirmPanel)
        .Field("confirmLabel", &PauseMenu::confirmLabel)
        .Field("blockingPanels", &PauseMenu::blockingPanels)
        .Field("pauseKey", &PauseMenu::pauseKey)
        .Field("isPaused", &PauseMenu::isPaused)
        .Field("savedTimeScale", &PauseMenu::savedTimeScale)
        .Field("soundOn", &PauseMenu::soundOn)
        .Op("Pause", &PauseMenu::Pause)
        .Op("Resume", &PauseMenu::Resume)
        .Op("TogglePause", &PauseMenu::TogglePause)
        .Op("ToggleSound", &PauseMenu::ToggleSound)
        .Op("BackToMenu", &PauseMenu::BackToMenu)
        .Op("ConfirmLeave", &PauseMenu::ConfirmLeave)
        .Op("CancelLeave", &PauseMenu::CancelLeave);

    registry.Add<TurnPhonePrompt>("TurnPhonePrompt")
        .Field("prompt", &TurnPhonePrompt::prompt)
        .Field("pauseMenu", &TurnPhonePrompt::pauseMenu)
        .Field("phone", &TurnPhonePrompt::phone)
        .Field("isShowing", &TurnPhonePrompt::isShowing)
        .Field("savedTimeScale", &TurnPhonePrompt::savedTimeScale);

    // No operations here: the hint makes its choice in OnEnable, so both references must be set
    // before then.
    registry.Add<InputHint>("InputHint")
        .Field("keys", &InputHint::keys)
        .Field("touch", &InputHint::touch);
}

}  // namespace game
