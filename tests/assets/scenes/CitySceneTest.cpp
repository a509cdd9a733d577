#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "assets/scenes/ShippedSceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Label.h"
#include "game/drive/GameSettings.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/PauseMenu.h"
#include "game/world/Underwater.h"
#include "game/world/WaypointRoute.h"
#include "vehicles/CarController.h"

using engine::Input;

namespace {

// The City scene with its drive opened from the selection screen.
class CitySceneTest : public testing_support::ShippedSceneFixture {
protected:
    void Drive() {
        ASSERT_TRUE(Load("City")) << testing::PrintToString(Errors());
        Run(1);
        Click("/Select/SelectUI/Drive");
        Run(1);
    }
    engine::Object& Car() { return *engine().Find("/World/PlayerCar"); }
    glm::vec3 CarPosition() { return Car().transform().position(); }
    // Puts the car standing at a place, heading along yaw degrees.
    void Place(const glm::vec3& at, float yaw) {
        Car().transform().SetPositionAndRotation(at, engine::math::EulerToQuat({0, yaw, 0}));
        auto* body = Car().GetComponent<engine::Rigidbody>();
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
    }
    void Hold(const std::string& key, int frames) {
        Input::SetKey(key, true);
        Run(frames);
        Input::SetKey(key, false);
        Run(1);
    }
};

TEST_F(CitySceneTest, LoadsAndDrivesTenSecondsWithACleanLog) {
    Drive();
    EXPECT_TRUE(engine().Find("/Canvas/HUD")->activeInHierarchy());
    EXPECT_FALSE(engine().Find("/Select")->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 1);
    const glm::vec3 start = CarPosition();
    Hold("up", 300);
    Hold("left", 60);
    Run(240);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
    EXPECT_GT(glm::distance(CarPosition(), start), 50.0f);
    auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
    EXPECT_GT(game.currentDistance, 50.0f);
    EXPECT_LT(game.fuel, 1.0f);
    EXPECT_EQ(engine().Find("/Canvas/HUD/Stats/Distance")->GetComponent<engine::Label>()->text,
              std::to_string(static_cast<int>(game.currentDistance)));
    // The routes fill with traffic.
    for (const char* route : {"/World/Ring", "/World/ParkLoop"}) {
        EXPECT_EQ(engine().Find(route)->GetComponent<game::WaypointRoute>()->itemList.size(), 3u)
            << route;
    }
}

TEST_F(CitySceneTest, TheLakeLiesBelowTheUnderwaterLevel) {
    Drive();
    auto& water = *Car().GetComponent<game::Underwater>();
    const engine::RenderSettings& render = engine::RenderSettings::Of(engine().activeScene());
    const float surfaceFog = render.fogDensity;
    Place({40, 0.3f, -8}, 180);  // on the north shore, facing the ramp down
    Input::SetKey("up", true);
    int frames = 0;
    while (!water.isUnderwater && frames < 600) {
        Run(1);
        ++frames;
    }
    EXPECT_TRUE(water.isUnderwater) << "the car got down to y " << CarPosition().y;
    EXPECT_EQ(render.fogDensity, water.fogDensityMyValue);
    while (water.isUnderwater && frames < 1500) {  // on across the bottom and up the far ramp
        Run(1);
        ++frames;
    }
    Input::SetKey("up", false);
    EXPECT_FALSE(water.isUnderwater) << "the car is at " << CarPosition().z;
    EXPECT_LT(CarPosition().z, -40.0f);  // climbing the far ramp
    EXPECT_EQ(render.fogDensity, surfaceFog);
}

TEST_F(CitySceneTest, TheBorderPushesTheCarBackIntoTheCity) {
    Drive();
    Place({3, 0.3f, 95}, 0);  // heading north up the middle road, towards the edge
    Input::SetKey("up", true);
    float furthest = 0;
    float biggestStepBack = 0;
    for (int i = 0; i < 600; ++i) {
        const float before = CarPosition().z;
        Run(1);
        furthest = std::max(furthest, CarPosition().z);
        biggestStepBack = std::max(biggestStepBack, before - CarPosition().z);
    }
    Input::SetKey("up", false);
    EXPECT_LT(furthest, 116.0f);          // never over the edge
    EXPECT_NEAR(biggestStepBack, 25, 2);  // the push, in one step
    EXPECT_LT(CarPosition().z, 112.0f);
}

TEST_F(CitySceneTest, EscPausesTheDriveAndResumesIt) {
    Drive();
    Input::SetKey("up", true);
    Run(60);
    Input::SetKey("escape", true);
    Run(1);
    Input::SetKey("escape", false);
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(engine().Find("/Pause/Panel")->activeSelf());
    const glm::vec3 paused = CarPosition();
    Run(60);
    EXPECT_EQ(CarPosition(), paused);
    Click("/Pause/Panel/Box/Sound");
    EXPECT_EQ(engine().Find("/Pause/Panel/Box/Sound/Caption")->GetComponent<engine::Label>()->text,
              "Sound: Off");
    Click("/Pause/Panel/Box/Resume");
    EXPECT_EQ(engine().time().timeScale, 1);
    Run(30);
    Input::SetKey("up", false);
    EXPECT_NE(CarPosition(), paused);
}

TEST_F(CitySceneTest, TheHudSwitchesToTheTiltSetAndKeepsTheChoice) {
    Drive();
    Click("/Canvas/HUD/ControlsButton");
    ASSERT_TRUE(engine().Find("/Canvas/HUD/ControlsChooser")->activeSelf());
    Click("/Canvas/HUD/ControlsChooser/Box/Tilt");
    EXPECT_FALSE(engine().Find("/Canvas/HUD/ControlsChooser")->activeSelf());
    EXPECT_FALSE(engine().Find("/Canvas/HUD/SimpleControls")->activeSelf());
    EXPECT_TRUE(engine().Find("/Canvas/HUD/AccelerometerControls")->activeSelf());
    EXPECT_EQ(game::GameSettings::Instance->controlsType, game::ControlsType::Accelerometer);
    Input::SetMousePosition({static_cast<float>(engine::Screen::width()), 0});
    Run(2);
    EXPECT_EQ(Car().GetComponent<vehicles::CarController>()->steerInput, 1);
}

}  // namespace
