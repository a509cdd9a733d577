/*
 * Runs the camera chooser at several screen sizes and checks which of two camera objects ends up
 * active. Chooser() creates both cameras, wires them into the component and then activates it, so
 * the frame that follows makes the choice from the size already set. The size is static state in
 * Screen, so a test must set it before building, and the fixture's destructor resets it.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "game/world/CheckAspectRatio.h"
#include "support/EngineFixture.h"

using engine::Screen;
using game::CheckAspectRatio;

namespace {

class CheckAspectRatioTest : public testing_support::EngineFixture {
protected:
    ~CheckAspectRatioTest() override { Screen::Reset(); }

    CheckAspectRatio& Chooser() {
        hd = &engine().CreateObject("CameraHD");
        tablet = &engine().CreateObject("CameraTablet");
        engine::Object& o = Staged("Aspect");
        CheckAspectRatio& c = o.AddComponent<CheckAspectRatio>();
        c.CameraHD = hd;
        c.CameraTablet = tablet;
        c.aspectRatio = 99;  // overwritten, never used for the choice
        o.SetActive(true);
        return c;
    }

    engine::Object* hd = nullptr;
    engine::Object* tablet = nullptr;
};

TEST_F(CheckAspectRatioTest, WideScreensPickTheHdCameraSquarerOnesTheTabletCamera) {
    struct Case {
        int width, height;
        bool wide;
    };
    // The limit is 1.6 and belongs to the wide side: 1600/1000 picks the HD camera, while 1279/800
    // = 1.59875 does not.
    const Case cases[] = {
        {1280, 800, true},   // 16:10 lands a hair above 1.6 in single precision
        {1920, 1080, true},  // 16:9
        {1600, 1000, true},  // exactly 1.6
        {1024, 768, false},  // 4:3
        {1279, 800, false},  // just below
        {720, 1280, false},  // portrait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        CheckAspectRatio& chooser = Chooser();
        Frames(1);
        EXPECT_FLOAT_EQ(chooser.aspectRatio,
                        static_cast<float>(c.width) / static_cast<float>(c.height));
        EXPECT_EQ(hd->activeSelf(), c.wide);
        EXPECT_EQ(tablet->activeSelf(), !c.wide);
        // Removes the component only; the next Chooser() call points hd and tablet at two new
        // cameras.
        engine().DestroyImmediate(chooser.object());
    }
}

TEST_F(CheckAspectRatioTest, TheChoiceIsMadeOnce) {
    Screen::SetSize(1920, 1080);
    Chooser();
    Frames(1);
    // 1080/1920 = 0.5625 would pick the tablet camera if the component looked again.
    Screen::SetSize(1080, 1920);
    Frames(3);
    EXPECT_TRUE(hd->activeSelf());
    EXPECT_FALSE(tablet->activeSelf());
}

}  // namespace
