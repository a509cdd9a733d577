/*
 * Checks that showing the HUD switches on the control set chosen in the settings and switches off
 * the other one. The fixture wires both sets into the HUD but leaves showing it to the tests,
 * since each must first prepare the settings or the sets.
 */
#include <gtest/gtest.h>

#include "game/drive/ChosenControls.h"
#include "game/drive/GameSettings.h"
#include "game/drive/GameUIController.h"
#include "support/EngineFixture.h"

using engine::Object;
using game::ControlsType;
using game::GameSettings;

namespace {

class ChosenControlsTest : public testing_support::EngineFixture {
protected:
    ChosenControlsTest() {
        Object& settings = Staged("Settings");
        settings.AddComponent<GameSettings>().dontDestroy = false;
        settings.SetActive(true);
        simple_ = &engine().CreateObject("Simple");
        tilt_ = &engine().CreateObject("Tilt");
        hud_ = &Staged("HUD");
        auto& ui = hud_->AddComponent<game::GameUIController>();
        ui.simpleControls = simple_;
        ui.accelerometerControls = tilt_;
        hud_->AddComponent<game::ChosenControls>();
    }

    Object* simple_ = nullptr;
    Object* tilt_ = nullptr;
    Object* hud_ = nullptr;
};

TEST_F(ChosenControlsTest, TheHudShowsTheSetChosenEarlierEachTimeItIsShown) {
    GameSettings::Instance->controlsType = ControlsType::Accelerometer;
    hud_->SetActive(true);
    EXPECT_FALSE(simple_->activeSelf());
    EXPECT_TRUE(tilt_->activeSelf());

    // The choice changes while the HUD is hidden, so only the second showing can apply it.
    hud_->SetActive(false);
    GameSettings::Instance->controlsType = ControlsType::Simple;
    hud_->SetActive(true);
    EXPECT_TRUE(simple_->activeSelf());
    EXPECT_FALSE(tilt_->activeSelf());
}

TEST_F(ChosenControlsTest, WithoutSettingsTheSetsStayAsTheSceneHasThem) {
    // The settings must be gone before the HUD is first shown.
    engine().DestroyImmediate(*engine().Find("/Settings"));
    tilt_->SetActive(false);
    hud_->SetActive(true);
    EXPECT_TRUE(simple_->activeSelf());
    EXPECT_FALSE(tilt_->activeSelf());
    // The reverse arrangement, Simple off and Tilt on, must survive too: falling back to a fixed
    // set would pass one half of this test and fail the other.
    simple_->SetActive(false);
    tilt_->SetActive(true);
    hud_->SetActive(false);
    hud_->SetActive(true);
    EXPECT_FALSE(simple_->activeSelf());
    EXPECT_TRUE(tilt_->activeSelf());
}

}  // namespace
