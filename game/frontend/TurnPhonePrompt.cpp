/*
 * Compares the screen's orientation with isShowing each frame and calls Show or Hide on a change,
 * so pausing and restoring happen once per turn of the phone. While the prompt is up, the time
 * since shownAt_ goes through PhoneAngle to rotate the picture.
 */
#include "game/frontend/TurnPhonePrompt.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

constexpr double kUpright = 0.6;   // seconds held upright
constexpr double kTurning = 0.7;   // seconds turning onto the side
constexpr double kOnSide = 0.8;    // seconds held on the side
constexpr double kTurnBack = 0.4;  // seconds turning back
constexpr double kLoop = kUpright + kTurning + kOnSide + kTurnBack;

// Eases 0 to 1 with no speed at either end, so the phone starts and stops gently; expects t within
// 0 to 1.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

float TurnPhonePrompt::PhoneAngle(double seconds) {
    double t = std::fmod(seconds, kLoop);
    // fmod keeps the sign of its input, so a negative time is moved into the loop.
    if (t < 0) {
        t += kLoop;
    }
    double turned = 0;  // 0 upright, 1 on its side
    if (t < kUpright) {
        turned = 0;
    } else if (t < kUpright + kTurning) {
        // At 0.95 s this is Smooth(0.5) = 0.5, giving -45 degrees.
        turned = Smooth((t - kUpright) / kTurning);
    } else if (t < kUpright + kTurning + kOnSide) {
        turned = 1;
    } else {
        turned = 1 - Smooth((t - kUpright - kTurning - kOnSide) / kTurnBack);
    }
    return static_cast<float>(-90 * turned);
}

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
    if (isShowing) {
        if (engine::Object* picture = phone.Get()) {
            const double now = engine::Engine::Get().time().unscaledTime;
            picture->transform().SetLocalEulerAngles({0, 0, PhoneAngle(now - shownAt_)});
        }
    }
}

void TurnPhonePrompt::Show() {
    isShowing = true;
    shownAt_ = engine::Engine::Get().time().unscaledTime;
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
    // With a pause menu the game stays paused here, and the time scale is left to the menu.
    if (!pauseMenu.Get()) {
        engine::Engine::Get().time().timeScale = savedTimeScale;
    }
}

}  // namespace game
