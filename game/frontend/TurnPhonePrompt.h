#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/frontend/PauseMenu.h"

namespace game {

// A drive is played in landscape: while the screen is taller than wide, the prompt (a full-screen
// "Turn your phone" panel that takes every tap) shows and the game is paused through the scene's
// pause menu, so once the phone is turned the player finds the pause panel and resumes when
// ready. Without a pause menu the prompt stops the time itself and puts it back when turned.
// While it shows, the optional phone picture turns from upright onto its side and back, on the
// real clock (the game is paused), to show what to do.
class TurnPhonePrompt : public engine::ComponentOf<TurnPhonePrompt> {
public:
    engine::Ref<engine::Object> prompt;
    engine::Ref<PauseMenu> pauseMenu;   // optional
    engine::Ref<engine::Object> phone;  // optional: turned about its z axis while shown
    bool isShowing = false;
    float savedTimeScale = 1;  // without a pause menu: the time scale found when it showed

    void OnCreate() override;
    void OnUpdate() override;

    // The phone's turn, counter-clockwise degrees, seconds into the prompt's loop: upright, a
    // quarter turn clockwise onto its side, held there, and back upright.
    static float PhoneAngle(double seconds);

private:
    void Show();
    void Hide();

    double shownAt_ = 0;  // unscaled time
};

}  // namespace game
