/*
 * Checks what the drive HUD shows for a given gear and speed, and which of its panels are visible.
 * Hud builds a small widget tree, connects it to a GameUIController and activates it; the tests
 * then call the controller directly, without running frames. Table cases cover the limits of the
 * gear text and of the needle angle, and NeedleAngle ties the stored angle to the rotation the
 * needle object really has.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/ui/Label.h"
#include "game/drive/GameUIController.h"
#include "support/EngineFixture.h"

using game::GameUIController;

namespace {

class GameUIControllerTest : public testing_support::EngineFixture {
protected:
    // The references and angles are set before activation because the controller takes its
    // starting rotation from speedometerAngles at creation: the first angle, -132 by default.
    GameUIController& Hud(glm::vec2 angles = {-132, 132}) {
        engine::Object& o = Staged("HUD");
        gear = &engine().CreateObject("Gear", &o).AddComponent<engine::Label>();
        needle = &engine().CreateObject("Needle", &o);
        chooser = &engine().CreateObject("Chooser", &o);
        simple = &engine().CreateObject("Simple", &o);
        tilt = &engine().CreateObject("Tilt", &o);
        GameUIController& hud = o.AddComponent<GameUIController>();
        hud.gearLabel = gear;
        hud.speedometerSprite = needle;
        hud.speedometerAngles = angles;
        hud.controlsContainer = chooser;
        hud.simpleControls = simple;
        hud.accelerometerControls = tilt;
        o.SetActive(true);
        return hud;
    }
    // The needle's z angle, checked against the rotation it was given.
    float NeedleAngle(const GameUIController& hud) const {
        const glm::quat expected = engine::math::EulerToQuat(hud.speedometerRotation);
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::abs(glm::dot(needle->transform().localRotation(), expected)), 1.0f, 1e-6f);
        EXPECT_EQ(hud.speedometerRotation.x, 0);
        EXPECT_EQ(hud.speedometerRotation.y, 0);
        return hud.speedometerRotation.z;
    }

    engine::Label* gear = nullptr;
    engine::Object* needle = nullptr;
    engine::Object* chooser = nullptr;
    engine::Object* simple = nullptr;
    engine::Object* tilt = nullptr;
};

TEST_F(GameUIControllerTest, GearLabelShowsParkReverseOrGearFromOne) {
    GameUIController& hud = Hud();
    struct Case {
        int gearValue;
        float speed;
        const char* shown;
    };
    // Speeds strictly between -0.5 and 0.5 show P, those below -0.5 show R, and the others show
    // the gear plus one; exactly -0.5 still shows the gear. The last case would overflow on adding
    // one, so the label stays at the largest int.
    const Case cases[] = {{2, 0, "P"},     {2, 0.5f, "3"},   {2, -0.6f, "R"},
                          {2, -0.5f, "3"}, {0, 0.49f, "P"},  {0, 0.5f, "1"},
                          {4, 80, "5"},    {2, -0.49f, "P"}, {2147483647, 1, "2147483647"}};
    for (const Case& c : cases) {
        hud.UpdateGearLabel(c.gearValue, c.speed);
        EXPECT_EQ(gear->text, c.shown) << c.gearValue << " at " << c.speed;
    }
}

TEST_F(GameUIControllerTest, SpeedometerTurnsFourDegreesPerUnitBetweenItsBounds) {
    GameUIController& hud = Hud({132, -132});
    EXPECT_EQ(hud.speedometerRotation, glm::vec3(0, 0, 132));               // set at creation
    EXPECT_EQ(needle->transform().localRotation(), glm::quat(1, 0, 0, 0));  // not yet turned
    struct Case {
        float speed;
        float angle;
    };
    // The angle falls from 132 by 4 per unit: speed 10 gives 132 - 40 = 92 and speed 66 reaches
    // -132. Speed 100 stays at that end, and -5, which would give 152, stays at 132.
    const Case cases[] = {{0, 132}, {33, 0}, {10, 92}, {66, -132}, {100, -132}, {-5, 132}};
    for (const Case& c : cases) {
        hud.UpdateSpeedometer(c.speed);
        EXPECT_EQ(NeedleAngle(hud), c.angle) << "speed " << c.speed;
    }
}

TEST_F(GameUIControllerTest, DefaultBoundsPinTheNeedleForEveryForwardSpeed) {
    // With the lower angle first, the needle angle starts at -132 and goes to 132 on the first
    // update, even at speed 0.
    GameUIController& hud = Hud();
    EXPECT_EQ(hud.speedometerRotation.z, -132);
    for (float speed : {0.0f, 10.0f, 66.0f, 500.0f}) {
        hud.UpdateSpeedometer(speed);
        EXPECT_EQ(NeedleAngle(hud), 132) << "speed " << speed;
    }
}

TEST_F(GameUIControllerTest, ControlSetsAndChooserSwitch) {
    GameUIController& hud = Hud();
    EXPECT_EQ(GameUIController::Instance.Get(), &hud);
    hud.SelectAcceleration();
    EXPECT_FALSE(simple->activeSelf());
    EXPECT_TRUE(tilt->activeSelf());
    hud.SelectSimpleControls();
    EXPECT_TRUE(simple->activeSelf());
    EXPECT_FALSE(tilt->activeSelf());
    hud.CloseControlsChooser();
    EXPECT_FALSE(chooser->activeSelf());
    hud.OpenControlsChooser();
    EXPECT_TRUE(chooser->activeSelf());
}

}  // namespace
