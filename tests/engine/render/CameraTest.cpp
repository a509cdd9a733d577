/*
 * Checks which camera the engine takes as its main one and how a camera turns world points into
 * screen pixels. The selection tests build cameras on new objects, vary their tag, depth and
 * state, and ask Camera::Main() after each change. The projection test fixes the global screen
 * size first and resets it last.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::EngineFixture {
protected:
    Camera& MakeCamera(const std::string& name, const std::string& tag = "Untagged",
                       float depth = 0) {
        Object& o = engine().CreateObject(name);
        o.SetTag(tag);
        Camera& c = o.AddComponent<Camera>();
        c.depth = depth;
        return c;
    }
};

TEST_F(CameraTest, MainIsTheTaggedCameraElseAnyEnabledOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = MakeCamera("Plain");
    EXPECT_EQ(Camera::Main(), &plain);
    Camera& tagged = MakeCamera("Tagged", "MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    // Switching off the whole object must drop its camera from the choice, just as disabling the
    // component does below.
    tagged.object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, HighestDepthWinsAmongCandidates) {
    MakeCamera("A", "MainCamera", 0);
    Camera& b = MakeCamera("B", "MainCamera", 2);
    MakeCamera("C", "MainCamera", 1);
    // Depth 9 is the highest here, but depth is compared only among tagged cameras, so B wins with
    // 2.
    MakeCamera("Untagged", "Untagged", 9);
    EXPECT_EQ(Camera::Main(), &b);
}

TEST_F(CameraTest, PointsProjectThroughThePerspective) {
    Screen::SetSize(1280, 720);
    Camera& cam = MakeCamera("Cam");
    cam.transform().SetPosition({0, 1, -10});
    const glm::vec3 ahead = cam.WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(ahead.x, 640, 1e-3);
    EXPECT_NEAR(ahead.y, 360, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // Right and up in the world are right and up on screen (y up, x right, z forward).
    const glm::vec3 upRight = cam.WorldToScreenPoint({1, 2, 0});
    EXPECT_GT(upRight.x, 640);
    EXPECT_GT(upRight.y, 360);
    // A point at the top edge of a 60 degree view.
    const float edge = 10 * std::tan(glm::radians(30.0f));
    // Half the view is 30 degrees, so at distance 10 the top edge is 10 * tan(30) = 5.77 above the
    // axis.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 1 + edge, 0}).y, 720, 1e-2);
    EXPECT_LT(cam.WorldToScreenPoint({0, 1, -20}).z, 0);
    Screen::Reset();
}

}  // namespace
