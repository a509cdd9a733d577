#include "game/frontend/PauseMenu.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "game/frontend/AudioPlayer.h"

namespace game {

void PauseMenu::OnCreate() {
    if (pausePanel) {
        pausePanel->SetActive(false);
    }
    UpdateSoundLabel();
}

void PauseMenu::OnUpdate() {
    // Frames run on while paused, so the same key resumes.
    if (!pauseKey.empty() && engine::Input::GetKeyDown(pauseKey)) {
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
        soundLabel->text = soundOn ? "Sound: On" : "Sound: Off";
    }
}

}  // namespace game
