/*
 * Tests the loading overlay without a button: which screen becomes the shared Instance, when the
 * overlay shows and hides, and how the dots are counted. Screen() builds an object with its
 * overlay and label, sets the fields and only then activates it; the tests step frames and read
 * the label. Instance is static and shared by the screens, so the order in which a test creates
 * them decides which one holds it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Label.h"
#include "game/frontend/LoadingScreen.h"
#include "support/EngineFixture.h"

using game::LoadingScreen;

namespace {

class LoadingScreenTest : public testing_support::EngineFixture {
protected:
    LoadingScreenTest() {
        // Any name loads as an empty scene.
        engine().SetSceneBuilder(
            [](const std::string& name) { return std::make_unique<engine::Scene>(name); });
    }

    // A loading screen object with its overlay and label as children.
    LoadingScreen& Screen(bool dontDestroy, const std::string& name = "Loading") {
        engine::Object& o = Staged(name);
        engine::Object& overlay = engine().CreateObject("Overlay", &o);
        engine::Label& label =
            engine().CreateObject("Label", &overlay).AddComponent<engine::Label>();
        // A leftover text, so that a bare prefix seen later proves that the screen wrote the
        // label.
        label.text = "stale";
        LoadingScreen& screen = o.AddComponent<LoadingScreen>();
        screen.dontDestroy = dontDestroy;
        screen.loadingScreen = overlay;
        screen.loadingLabel = label;
        screen.labelUpdateTime = 0.25f;
        o.SetActive(true);
        return screen;
    }
    static const std::string& Text(const LoadingScreen& s) { return s.loadingLabel->text; }
};

TEST_F(LoadingScreenTest, StartsHiddenWithTheBarePrefix) {
    LoadingScreen& screen = Screen(false);
    // No frame has run yet: activation alone has set Instance, hidden the overlay and replaced the
    // stale text.
    EXPECT_EQ(LoadingScreen::Instance.Get(), &screen);
    EXPECT_FALSE(screen.loadingScreen->activeSelf());
    EXPECT_EQ(Text(screen), "Loading");
    EXPECT_FALSE(screen.isShown);
}

TEST_F(LoadingScreenTest, KeptScreenStaysTheOnlyOneAndALaterCopyRemovesItself) {
    LoadingScreen& first = Screen(true, "First");
    LoadingScreen& second = Screen(true, "Second");
    EXPECT_EQ(LoadingScreen::Instance.Get(), &first);
    EXPECT_EQ(first.object().scene(), &engine().keptScene());
    const engine::Ref<engine::Object> copy(second.object());
    // Removal of the surplus copy is checked after a frame, through a Ref, since the plain
    // reference is dead by then.
    Frames(1);
    EXPECT_FALSE(copy);

    engine().LoadScene("Next");
    Frames(1);
    EXPECT_EQ(LoadingScreen::Instance.Get(), &first);
    EXPECT_NE(engine().Find("/First"), nullptr);
}

TEST_F(LoadingScreenTest, AScreenNotKeptReplacesTheEarlierInstance) {
    Screen(false, "First");
    LoadingScreen& second = Screen(false, "Second");
    EXPECT_EQ(LoadingScreen::Instance.Get(), &second);
    Frames(1);
    // The replaced screen is no longer Instance, but its object stays in the scene.
    EXPECT_NE(engine().Find("/First"), nullptr);
}

TEST_F(LoadingScreenTest, OverlayFollowsTheLoadingFlagAndComesBackClean) {
    LoadingScreen& screen = Screen(true);
    Frames(1);
    engine().LoadSceneAsync("Next");
    // Started by hand, as no button takes part in this test.
    screen.StartSequence("LabelUpdate", screen.LabelUpdate());
    Frames(1, 0.25f);  // the loading frame: shown, one step done
    EXPECT_TRUE(screen.isShown);
    EXPECT_TRUE(screen.loadingScreen->activeSelf());
    EXPECT_EQ(Text(screen), "Loading.");
    EXPECT_FALSE(engine().IsLoading());
    Frames(1, 0.25f);
    EXPECT_FALSE(screen.isShown);
    EXPECT_FALSE(screen.loadingScreen->activeSelf());
    EXPECT_EQ(Text(screen), "Loading");
    EXPECT_EQ(screen.currentPoints, 0);
    EXPECT_FALSE(screen.IsSequenceRunning("LabelUpdate"));
    // Four more step lengths: a chain that outlived the hiding would put dots back.
    Frames(4, 0.25f);
    EXPECT_EQ(Text(screen), "Loading");
}

TEST_F(LoadingScreenTest, DotsCountUpToMaxPointsAndTheNextStepBringsTheBarePrefixBack) {
    LoadingScreen& screen = Screen(true);
    screen.StartSequence("LabelUpdate", screen.LabelUpdate());
    // The count goes 1, 2, 3, then back to 0, and the fifth step begins again at 1, which is the
    // count checked at the end.
    const std::string expected[] = {"Loading.", "Loading..", "Loading...", "Loading", "Loading."};
    for (const std::string& text : expected) {
        Frames(1, 0.25f);
        EXPECT_EQ(Text(screen), text);
    }
    EXPECT_EQ(screen.currentPoints, 1);
}

}  // namespace
