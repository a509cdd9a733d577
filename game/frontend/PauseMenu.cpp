#include "game/frontend/PauseMenu.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/GameText.h"

namespace game {

void PauseMenu::OnCreate() {
    if (pausePanel) {
        pausePanel->SetActive(false);
    }
    UpdateSoundLabel();
}

void PauseMenu::OnUpdate() {
    // Frames run on while paused, so the same key resumes. An open Settings panel takes the
    // key for itself (it closes).
    const bool pressed = (!pauseKey.empty() && engine::Input::GetKeyDown(pauseKey)) ||
                         engine::Input::GetKeyDown("pad start");
    if (pressed && !SettingsPanel::IsOpen()) {
        TogglePause();
    }
}

void PauseMenu::Pause() {
    if (isPaused) {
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
    Resume();
    menuLoader->OnClick();
}

void PauseMenu::UpdateSoundLabel() {
    if (soundLabel) {
        GameText::Show(*soundLabel, soundOn ? "pause.sound.on" : "pause.sound.off");
    }
}

}  // namespace game
