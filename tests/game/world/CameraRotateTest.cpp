#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "game/world/CameraRotate.h"
#include "support/EngineFixture.h"

using engine::Input;
using game::CameraRotate;

namespace {

class CameraRotateTest : public testing_support::EngineFixture {
protected:
    CameraRotateTest() { engine().AddSystem(&input); }
    ~CameraRotateTest() override {
        engine().RemoveSystem(&input);
        Input::Reset();
    }

    // A camera at the origin looking along +z, orbiting a target 5 in front of it.
    CameraRotate& Camera(bool withTarget = true) {
        engine::Object* target = nullptr;
        if (withTarget) {
            target = &engine().CreateObject("Target");
            target->transform().SetPosition({0, 0, 5});
        }
        engine::Object& o = Staged("Camera");
        CameraRotate& cam = o.AddComponent<CameraRotate>();
        cam.targetObject = target;
        o.SetActive(true);
        return cam;
    }
    // One frame with these inputs held for it.
    void Frame(float mouseX = 0, float mouseY = 0, float wheel = 0) {
        Input::SetAxis("Mouse X", mouseX);
        Input::SetAxis("Mouse Y", mouseY);
        Input::SetAxis("Mouse ScrollWheel", wheel);
        Frames(1);
    }
    int CountNamed(const std::string& name) {
        int n = 0;
        engine().ForEachLiveObject([&](engine::Object& o) { n += o.name() == name ? 1 : 0; });
        return n;
    }

    engine::InputSystem input;
};

TEST_F(CameraRotateTest, PitchWrapsOnceThenClampsToTheLimits) {
    struct Case {
        float pitch;
        int yMin, yMax;
        float expected;
    };
    const Case cases[] = {
        {-400, -90, 90, -40},  // one wrap: -40 lies inside the limits
        {800, -80, 80, 80},    // 440 after the one wrap, then clamped
        {-800, -80, 80, -80},  // -440, clamped
        {30, -80, 80, 30},
    };
    CameraRotate& cam = Camera();
    cam.rotateOnOff = 0;  // no circling: xDeg stays put
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        cam.yMinLimit = c.yMin;
        cam.yMaxLimit = c.yMax;
        cam.yDeg = c.pitch;
        Frame();
        EXPECT_FLOAT_EQ(cam.yDeg, c.expected);
    }
}

TEST_F(CameraRotateTest, LongVerticalDragStopsAtThePitchLimits) {
    CameraRotate& cam = Camera();
    Frame();
    Input::SetMouseButton(0, true);
    for (int i = 0; i < 100; ++i) {
        Frame(0, -3);  // dragging down raises the pitch
        ASSERT_LE(cam.yDeg, 80);
    }
    EXPECT_FLOAT_EQ(cam.yDeg, 80);
    for (int i = 0; i < 200; ++i) {
        Frame(0, 3);
        ASSERT_GE(cam.yDeg, -80);
    }
    EXPECT_FLOAT_EQ(cam.yDeg, -80);
    // A horizontal drag turns the wanted yaw by xSpeed x 0.02 per unit.
    const float yaw = cam.xDeg;
    Frame(2, 0);
    EXPECT_FLOAT_EQ(cam.xDeg, yaw + 2 * 200 * 0.02f);
}

TEST_F(CameraRotateTest, IdleCirclingStartsOnThe51stIdleFrameAndADragResetsIt) {
    CameraRotate& cam = Camera();
    Frame();  // Init reads the placement; this is idle frame 1
    const float yaw = cam.xDeg;
    for (int i = 2; i <= 50; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(cam.xDeg, yaw);
    EXPECT_FLOAT_EQ(cam.idleSmooth, 0);
    Frame();  // the 51st
    EXPECT_FLOAT_EQ(cam.idleSmooth, 0.02f * 0.005f);
    EXPECT_FLOAT_EQ(cam.xDeg, yaw + 200 * 0.001f * 0.02f * 0.005f);

    Input::SetMouseButton(0, true);
    Frame();
    EXPECT_EQ(cam.idleTimer, 0);
    EXPECT_EQ(cam.idleSmooth, 0);
}

TEST_F(CameraRotateTest, ZoomDragChangesTheDistanceAndLeavesTheIdleStateAlone) {
    CameraRotate& cam = Camera();
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    const float timer = cam.idleTimer;
    const float smooth = cam.idleSmooth;
    const float yaw = cam.xDeg;
    ASSERT_GT(smooth, 0);

    Input::SetMouseButton(2, true);
    Input::SetMouseButton(0, true);  // the zoom-drag wins over an orbit-drag
    Input::SetKey("left alt", true);
    Input::SetKey("left ctrl", true);
    Frame(0, -1);
    EXPECT_FLOAT_EQ(cam.desiredDistance, 5 + 5 * (0.02f * 40 * 0.125f));
    EXPECT_EQ(cam.idleTimer, timer);
    EXPECT_EQ(cam.idleSmooth, smooth);
    EXPECT_EQ(cam.xDeg, yaw);

    Input::SetKey("left ctrl", false);  // without both keys it is an orbit-drag again
    Frame();
    EXPECT_EQ(cam.idleTimer, 0);
}

TEST_F(CameraRotateTest, DistanceStaysWithinItsLimitsHoweverFarTheWheelTurns) {
    CameraRotate& cam = Camera();
    Frame();
    for (const float wheel : {50.0f, -50.0f, 3.0f}) {
        SCOPED_TRACE(wheel);
        for (int i = 0; i < 30; ++i) {
            Frame(0, 0, wheel);
            ASSERT_GE(cam.desiredDistance, cam.minDistance);
            ASSERT_LE(cam.desiredDistance, cam.maxDistance);
        }
    }
    EXPECT_FLOAT_EQ(cam.desiredDistance, 0.6f);
    // The placement uses the eased distance, in the same frame the target moves.
    engine::Object& target = *cam.targetObject;
    target.transform().SetPosition({10, 0, 5});
    Frame();
    EXPECT_NEAR(glm::distance(cam.transform().position(), target.transform().position()),
                cam.currentDistance, 1e-4);
}

TEST_F(CameraRotateTest, WithoutATargetCamTargetIsMadeOnceInFrontOfTheCamera) {
    CameraRotate& cam = Camera(false);
    Frame();
    ASSERT_TRUE(cam.targetObject);
    EXPECT_EQ(cam.targetObject->name(), "Cam Target");
    const glm::vec3 spot = cam.targetObject->transform().position();
    EXPECT_NEAR(glm::distance(spot, glm::vec3(0, 0, 5)), 0, 1e-5);

    Frame(0, 0, 1);  // zoom in, then re-enabling starts from averageDistance again
    ASSERT_LT(cam.desiredDistance, 5);
    cam.SetEnabled(false);
    cam.SetEnabled(true);
    Frame();
    EXPECT_EQ(CountNamed("Cam Target"), 1);
    EXPECT_EQ(cam.targetObject->transform().position(), spot);
    EXPECT_FLOAT_EQ(cam.desiredDistance, 5);
    EXPECT_FLOAT_EQ(cam.currentDistance, 5);
}

}  // namespace
