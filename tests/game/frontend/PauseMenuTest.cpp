/*
 * Tests the pause menu: stopping game time and giving it back, muting the sound player's sources,
 * and leaving for the menu scene. The fixture builds the sound player first, then the pause object
 * with its panel, label and menu button; tests either press keys through Input or call the menu
 * directly. Pause and Resume work as a pair around the time scale, which is set to 0 and later put
 * back to the value found. Input and AdsManager hold static state and are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/LoadLevelOnClickAsync.h"
#include "game/frontend/PauseMenu.h"
#include "support/EngineFixture.h"

using engine::Input;
using engine::Object;
using game::PauseMenu;

namespace {

// A pause panel with its sound label, a menu button for "Menu" and a sound player with two of
// its three sources in the list it mutes.
class PauseMenuTest : public testing_support::EngineFixture {
protected:
    PauseMenuTest() {
        game::AdsManager::ResetForTests();  // the menu button asks for an interstitial
        Input::Reset();
        engine().AddSystem(&input_);
        engine().SetSceneBuilder(
            [](const std::string& name) { return std::make_unique<engine::Scene>(name); });

        Object& audio = Staged("Audio");
        oneShot_ = &audio.AddComponent<engine::SoundSource>();
        loop_ = &audio.AddComponent<engine::SoundSource>();
        other_ = &audio.AddComponent<engine::SoundSource>();
        auto& player = audio.AddComponent<game::AudioPlayer>();
        player.oneShotSoundsSource = oneShot_;
        // The third source stays out of the list, to show that muting goes by the list and not by
        // what sits on the object.
        player.sources = {oneShot_, loop_};
        audio.SetActive(true);

        Object& o = Staged("Pause");
        panel_ = &engine().CreateObject("Panel", &o);
        label_ = &engine().CreateObject("Sound", panel_).AddComponent<engine::Label>();
        auto& loader =
            engine().CreateObject("Menu", panel_).AddComponent<game::LoadLevelOnClickAsync>();
        loader.levelName = "Menu";
        pause_ = &o.AddComponent<PauseMenu>();
        pause_->pausePanel = panel_;
        pause_->soundLabel = label_;
        pause_->menuLoader = loader;
        // Comes after the references are set: the first test reads the hidden panel and the label
        // straight after this, with no frame between.
        o.SetActive(true);
    }
    ~PauseMenuTest() override {
        // The engine was given a pointer to input_, a member that dies before the base fixture
        // does, so it has to be taken out here.
        engine().RemoveSystem(&input_);
        Input::Reset();
        game::AdsManager::ResetForTests();
    }

    // Press and release get a frame each, so that a second Tap counts as a new press and not as a
    // key still held.
    void Tap(const std::string& key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }

    engine::InputSystem input_;
    engine::SoundSource* oneShot_ = nullptr;
    engine::SoundSource* loop_ = nullptr;
    engine::SoundSource* other_ = nullptr;
    Object* panel_ = nullptr;
    engine::Label* label_ = nullptr;
    PauseMenu* pause_ = nullptr;
};

TEST_F(PauseMenuTest, StartsHiddenWithTheSoundOn) {
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_FALSE(pause_->isPaused);
    EXPECT_EQ(label_->text, "Sound: On");
}

TEST_F(PauseMenuTest, EscStopsTheGameAndResumingRestoresTheTimeScaleItFound) {
    // With 0.5 a Resume that always set 1 would fail. With 0 the scale is the same before, during
    // and after the pause, so only isPaused can tell the states apart.
    for (float found : {1.0f, 0.5f, 0.0f}) {
        engine().time().timeScale = found;
        Tap("escape");
        EXPECT_TRUE(pause_->isPaused) << found;
        EXPECT_TRUE(panel_->activeSelf());
        EXPECT_EQ(engine().time().timeScale, 0);
        // Read once the pause is on, so that any change over the ten frames would be game time
        // leaking through.
        const double gameTime = engine().time().time;
        Frames(10);
        EXPECT_EQ(engine().time().time, gameTime);  // game time stands
        Tap("escape");
        EXPECT_FALSE(pause_->isPaused);
        EXPECT_FALSE(panel_->activeSelf());
        EXPECT_EQ(engine().time().timeScale, found);
    }
}

TEST_F(PauseMenuTest, PausingTwiceKeepsTheFirstTimeScale) {
    engine().time().timeScale = 1;
    pause_->Pause();
    // Saving the scale again here would store 0, and Resume would then leave the game stopped.
    pause_->Pause();
    pause_->Resume();
    EXPECT_EQ(engine().time().timeScale, 1);
    pause_->Resume();  // not paused: nothing to restore
    EXPECT_EQ(engine().time().timeScale, 1);
}

TEST_F(PauseMenuTest, SoundSwitchesMuteTheSoundPlayersSources) {
    pause_->ToggleSound();
    EXPECT_FALSE(pause_->soundOn);
    EXPECT_EQ(label_->text, "Sound: Off");
    EXPECT_TRUE(oneShot_->mute());
    EXPECT_TRUE(loop_->mute());
    EXPECT_FALSE(other_->mute());  // not in the player's list
    pause_->ToggleSound();
    EXPECT_EQ(label_->text, "Sound: On");
    EXPECT_FALSE(oneShot_->mute());
    EXPECT_FALSE(loop_->mute());
}

TEST_F(PauseMenuTest, BackToTheMenuResumesAndLoadsTheMenu) {
    engine().time().timeScale = 1;
    pause_->Pause();
    pause_->BackToMenu();
    // Checked before the load has finished, so the menu scene does not start with time standing
    // still.
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(pause_->isPaused);
    EXPECT_TRUE(engine().IsLoading());
    Frames(3);
    EXPECT_EQ(engine().activeScene().name(), "Menu");
}

TEST_F(PauseMenuTest, WithoutAPanelTheGameIsNeverLeftStopped) {
    engine().time().timeScale = 1;
    pause_->pausePanel.Reset();
    // The exception must leave the scale and the flag as they were; otherwise the game would stand
    // still with no panel on show.
    EXPECT_THROW(pause_->Pause(), engine::EmptyRefError);
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(pause_->isPaused);
}

}  // namespace
