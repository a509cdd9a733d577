#include <gtest/gtest.h>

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

}  // namespace
