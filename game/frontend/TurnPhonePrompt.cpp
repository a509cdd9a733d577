#include "game/frontend/TurnPhonePrompt.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace game {

void TurnPhonePrompt::OnCreate() {
    if (prompt) {
        prompt->SetActive(false);
    }
}

void TurnPhonePrompt::OnUpdate() {
    const bool portrait = engine::RectTransform::Portrait();
    if (portrait && !isShowing) {
        Show();
    } else if (!portrait && isShowing) {
        Hide();
    }
}

void TurnPhonePrompt::Show() {
    isShowing = true;
    if (prompt) {
        prompt->SetActive(true);
    }
    if (PauseMenu* menu = pauseMenu.Get()) {
        menu->Pause();
        return;
    }
    engine::Time& time = engine::Engine::Get().time();
    savedTimeScale = time.timeScale;
    time.timeScale = 0;
}

void TurnPhonePrompt::Hide() {
    isShowing = false;
    if (prompt) {
        prompt->SetActive(false);
    }
    if (!pauseMenu.Get()) {
        engine::Engine::Get().time().timeScale = savedTimeScale;
    }
}

}  // namespace game
