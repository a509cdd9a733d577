/*
 * Drives the turn-phone prompt by resizing the simulated screen and stepping frames, then reads
 * the prompt object, the pause menu and the engine's time scale. The fixture starts in landscape
 * with a pause menu linked, and single tests unlink that menu or add a phone object before the
 * first portrait frame. The animation is checked twice: as a plain function of seconds, and as the
 * rotation of a live object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Screen.h"
#include "game/frontend/PauseMenu.h"
#include "game/frontend/TurnPhonePrompt.h"
#include "support/EngineFixture.h"

using engine::Object;
using engine::Screen;
using game::TurnPhonePrompt;

namespace {

// A drive's prompt and pause menu, each with its panel, in a landscape window.
class TurnPhonePromptTest : public testing_support::EngineFixture {
protected:
    // Width above height makes the window landscape, and it is set first so that neither component
    // starts in portrait. References are filled in before SetActive(true), so they are there when
    // the component starts.
    TurnPhonePromptTest() {
        Screen::SetSize(2532, 1170);
        Object& pause = Staged("Pause");
        pausePanel_ = &engine().CreateObject("Panel", &pause);
        pause_ = &pause.AddComponent<game::PauseMenu>();
        pause_->pausePanel = pausePanel_;
        pause.SetActive(true);

        Object& o = Staged("Orientation");
        prompt_ = &engine().CreateObject("Prompt", &o);
        turn_ = &o.AddComponent<TurnPhonePrompt>();
        turn_->prompt = prompt_;
        turn_->pauseMenu = pause_;
        o.SetActive(true);
    }
    // The screen size is static state and would otherwise carry over into the next test.
    ~TurnPhonePromptTest() override { Screen::Reset(); }

    Object* pausePanel_ = nullptr;
    Object* prompt_ = nullptr;
    game::PauseMenu* pause_ = nullptr;
    TurnPhonePrompt* turn_ = nullptr;
};

TEST_F(TurnPhonePromptTest, PortraitShowsThePromptAndPausesUntilTurned) {
    Frames(2);
    EXPECT_FALSE(prompt_->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 1);

    Screen::SetSize(1170, 2532);
    Frames(2);
    EXPECT_TRUE(prompt_->activeSelf());
    EXPECT_TRUE(pause_->isPaused);
    EXPECT_EQ(engine().time().timeScale, 0);

    // Turned back: the prompt goes, the game waits on its pause panel for the player.
    Screen::SetSize(2532, 1170);
    Frames(1);
    EXPECT_FALSE(prompt_->activeSelf());
    EXPECT_TRUE(pausePanel_->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0);
    pause_->Resume();
    EXPECT_EQ(engine().time().timeScale, 1);
}

TEST_F(TurnPhonePromptTest, WithoutAPauseMenuItStopsTheTimeAndPutsItBack) {
    turn_->pauseMenu = nullptr;
    // A scale other than 1 proves that the earlier value comes back: a plain reset to 1 would fail
    // the last check.
    engine().time().timeScale = 0.5f;
    Screen::SetSize(1170, 2532);
    Frames(1);
    EXPECT_TRUE(prompt_->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0);
    Screen::SetSize(2532, 1170);
    Frames(1);
    EXPECT_FALSE(prompt_->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0.5f);
}

TEST_F(TurnPhonePromptTest, ThePhoneTurnsOntoItsSideAndBackWhileThePromptShows) {
    // Upright, turning clockwise, on its side, back: the loop repeats and never overshoots.
    struct Case {
        double seconds;
        float angle;
    };
    // Both midpoints are sampled: 0.95 lies halfway between 0.5 and 1.4. The last case is 1.4 s
    // into the second round, so it holds only if the loop lasts 2.5 s.
    for (const Case& c : {Case{0, 0}, Case{0.5, 0}, Case{0.95, -45}, Case{1.4, -90}, Case{2.0, -90},
                          Case{2.3, -45}, Case{2.5, 0}, Case{2.5 + 1.4, -90}}) {
        EXPECT_NEAR(TurnPhonePrompt::PhoneAngle(c.seconds), c.angle, 0.01f) << c.seconds;
    }
    // Two whole loops in 10 ms steps, to catch an overshoot between the points of the table.
    for (double t = 0; t < 5; t += 0.01) {
        const float a = TurnPhonePrompt::PhoneAngle(t);
        EXPECT_TRUE(a <= 0 && a >= -90) << t;
    }

    Object& phone = engine().CreateObject("Phone", prompt_);
    turn_->phone = &phone;
    Screen::SetSize(1170, 2532);
    Frames(1);
    const double shown = engine().time().unscaledTime;
    // The game is paused, so the phone turns on the real clock.
    while (engine().time().unscaledTime - shown < 1.4) {
        Frames(1);
    }
    // Euler angles read back in 0..360.
    const float z = phone.transform().localEulerAngles().z;
    const float wanted = TurnPhonePrompt::PhoneAngle(engine().time().unscaledTime - shown);
    // remainder folds the difference into -180..180: 270 read back against a wanted -90 differs by
    // 360, which folds to 0.
    EXPECT_NEAR(std::remainder(z - wanted, 360.0f), 0, 0.5f) << z;
    // A phone that never turned would read 0 and fail here.
    EXPECT_LT(std::remainder(z, 360.0f), -60) << z;
}

}  // namespace
