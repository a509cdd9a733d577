/*
 * Checks which settings holder stays in charge when scenes change, and that the controls chooser
 * writes its choice into that holder. Holder activates a first GameSettings in the current scene;
 * LoadNextScene then makes the engine build another scene, whose builder adds a second one. The
 * tests compare the two with the static GameSettings::Instance and look at which values and
 * objects are left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "game/drive/ControlsChooser.h"
#include "game/drive/GameSettings.h"
#include "support/EngineFixture.h"

using game::ControlsType;
using game::GameSettings;

namespace {

class GameSettingsTest : public testing_support::EngineFixture {
protected:
    GameSettingsTest() {
        // The builder reads laterDontDestroy when the scene is loaded, so a test can still change
        // the flag after creating the first holder, as long as it does so before LoadNextScene.
        engine().SetSceneBuilder([this](const std::string& name) {
            auto scene = std::make_unique<engine::Scene>(name);
            engine::Object& o = scene->CreateObject("Settings");
            laterCopy = &o.AddComponent<GameSettings>();
            laterCopy->dontDestroy = laterDontDestroy;
            laterCopy->selectedCar = 4;
            return scene;
        });
    }
    // Activation resets selectedCar, so the values are set before it: the default 3 has to read 0
    // afterwards.
    GameSettings& Holder(bool dontDestroy, int selectedCar = 3) {
        engine::Object& o = Staged("Settings");
        GameSettings& s = o.AddComponent<GameSettings>();
        s.dontDestroy = dontDestroy;
        s.selectedCar = selectedCar;
        o.SetActive(true);
        return s;
    }
    void LoadNextScene() {
        Frames(1);
        engine().LoadScene("Next");
        Frames(2);
        ASSERT_NE(laterCopy, nullptr);
    }

    // Set by the scene builder. When the later copy removes itself this points at a component that
    // is gone, so dereference it only in a test where the copy stays.
    GameSettings* laterCopy = nullptr;
    bool laterDontDestroy = true;
};

TEST_F(GameSettingsTest, FirstHolderSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    GameSettings& first = Holder(true);
    EXPECT_EQ(first.selectedCar, 0);  // reset at creation
    EXPECT_EQ(GameSettings::Instance.Get(), &first);
    first.controlsType = ControlsType::Accelerometer;
    first.selectedCar = 2;

    LoadNextScene();
    EXPECT_EQ(engine().activeScene().name(), "Next");
    ASSERT_TRUE(GameSettings::Instance);
    EXPECT_EQ(GameSettings::Instance.Get(), &first);
    EXPECT_EQ(first.controlsType, ControlsType::Accelerometer);
    EXPECT_EQ(first.selectedCar, 2);  // the survivor keeps its values
    EXPECT_EQ(engine().FindObjectsOfType<GameSettings>().size(), 1u);
    EXPECT_EQ(engine().activeScene().Find("/Settings"), nullptr);
}

TEST_F(GameSettingsTest, HolderWithoutDontDestroyReplacesTheInstanceAndDiesWithItsScene) {
    GameSettings& first = Holder(true);
    laterDontDestroy = false;
    LoadNextScene();
    EXPECT_EQ(GameSettings::Instance.Get(), laterCopy);
    EXPECT_EQ(laterCopy->selectedCar, 0);
    EXPECT_EQ(engine().FindObjectsOfType<GameSettings>().size(), 2u);  // the first lives on
    EXPECT_TRUE(first.object().activeInHierarchy());
}

TEST_F(GameSettingsTest, ChooserRecordsTheChoiceOnly) {
    // The chooser is handed no settings, only its panel, so a holder has to be active before a
    // choice is made.
    GameSettings& settings = Holder(true);
    engine::Object& o = Staged("Chooser");
    engine::Object& panel = engine().CreateObject("Panel", &o);
    game::ControlsChooser& chooser = o.AddComponent<game::ControlsChooser>();
    chooser.controlsContainer = panel;
    o.SetActive(true);

    chooser.SelectAcceleration();
    EXPECT_EQ(settings.controlsType, ControlsType::Accelerometer);
    chooser.SelectSimpleControls();
    EXPECT_EQ(settings.controlsType, ControlsType::Simple);
    chooser.CloseControlsChooser();
    EXPECT_FALSE(panel.activeSelf());
    chooser.OpenControlsChooser();
    EXPECT_TRUE(panel.activeSelf());
}

}  // namespace
