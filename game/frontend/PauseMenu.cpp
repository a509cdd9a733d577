/*
 * Stops and restarts the game through the engine's global time scale, with isPaused and
 * savedTimeScale holding what Resume needs to undo a pause. OnUpdate turns a trip to the
 * background or a key press into Pause or TogglePause. Leaving runs from BackToMenu, by way of the
 * confirm panel when passengers are aboard, to ConfirmLeave, which resumes before it presses the
 * menu button.
 */
#include "game/frontend/PauseMenu.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/GameText.h"
#include "game/frontend/SettingsPanel.h"

namespace game {

void PauseMenu::OnCreate() {
    if (pausePanel) {
        pausePanel->SetActive(false);
    }
    if (confirmPanel) {
        confirmPanel->SetActive(false);
    }
    UpdateSoundLabel();
    // Trips to the background made before this scene existed are not counted against it.
    backgroundSeen_ = engine::Platform::BackgroundCount();
}

void PauseMenu::OnUpdate() {
    // A count, unlike a flag, still shows a trip that began and ended between two updates. It is
    // stored even when no drive is running, so an old trip cannot pause a later drive.
    if (const int away = engine::Platform::BackgroundCount(); away != backgroundSeen_) {
        backgroundSeen_ = away;
        const MakeGame* game = MakeGame::Instance.Get();
        if (game && game->isStart) {
            Pause();
        }
    }
    // Frames run on while paused, so the same key resumes. An open Settings panel takes the
    // key for itself (it closes).
    const bool pressed = (!pauseKey.empty() && engine::Input::GetKeyDown(pauseKey)) ||
                         engine::Input::GetKeyDown("pad start");
    if (pressed && !SettingsPanel::IsOpen()) {
        TogglePause();
    }
}

void PauseMenu::Pause() {
    // A second pause would save the stopped scale 0 as the one to restore, and Resume would then
    // leave the game stopped.
    if (isPaused || Blocked()) {
        return;
    }
    // The panel first: without one the game must not stop with no way to resume.
    pausePanel->SetActive(true);
    engine::Time& time = engine::Engine::Get().time();
    savedTimeScale = time.timeScale;
    time.timeScale = 0;
    isPaused = true;
}

void PauseMenu::Resume() {
    if (!isPaused) {
        return;
    }
    // Time first, so a missing panel cannot keep the game stopped.
    engine::Engine::Get().time().timeScale = savedTimeScale;
    isPaused = false;
    CancelLeave();
    pausePanel->SetActive(false);
}

void PauseMenu::TogglePause() {
    if (isPaused) {
        Resume();
    } else {
        Pause();
    }
}

void PauseMenu::ToggleSound() {
    soundOn = !soundOn;
    if (AudioPlayer* player = AudioPlayer::Instance.Get()) {
        player->MuteSounds(!soundOn);
    }
    UpdateSoundLabel();
}

void PauseMenu::BackToMenu() {
    const MakeGame* game = MakeGame::Instance.Get();
    const int aboard = game && game->isStart ? game->countPickUpItems : 0;
    // When the question is already showing, a second call falls through and leaves, as
    // ConfirmLeave would.
    if (aboard > 0 && confirmPanel && !confirmPanel->activeSelf()) {
        if (confirmLabel) {
            if (aboard == 1) {
                GameText::Show(*confirmLabel, "pause.leave.one");
            } else {
                GameText::ShowFormat(*confirmLabel, "pause.leave.many", {std::to_string(aboard)});
            }
        }
        confirmPanel->SetActive(true);
        return;
    }
    ConfirmLeave();
}

void PauseMenu::ConfirmLeave() {
    if (confirmPanel) {
        confirmPanel->SetActive(false);
    }
    // The time scale is global and the loading dots wait in game time, so the clock must run again
    // before the load starts.
    Resume();
    menuLoader->OnClick();
}

void PauseMenu::CancelLeave() {
    if (confirmPanel) {
        confirmPanel->SetActive(false);
    }
}

bool PauseMenu::Blocked() const {
    for (const engine::Ref<engine::Object>& panel : blockingPanels) {
        if (panel && panel->activeInHierarchy()) {
            return true;
        }
    }
    return false;
}

void PauseMenu::UpdateSoundLabel() {
    if (soundLabel) {
        GameText::Show(*soundLabel, soundOn ? "pause.sound.on" : "pause.sound.off");
    }
}

}  // namespace game
