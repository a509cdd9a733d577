/*
 * Checks how ColorTween drives a widget's colour: when it advances, where it stops or turns, which
 * clock it follows and which component it writes to. MakeTween supplies a disabled one-second
 * tween from red to clear blue, so each quarter-second frame moves the factor by 0.25. These steps
 * are exact in binary, which lets the tests compare floats with plain equality.
 */
#include <gtest/gtest.h>

#include "engine/ui/ColorTween.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteWidget.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kClearBlue{0, 0, 1, 0};

class ColorTweenTest : public testing_support::EngineFixture {
protected:
    // A tween on a sprite button, disabled as a scene leaves a tween that waits to be played.
    ColorTween& MakeTween(TweenStyle style = TweenStyle::Once) {
        Object& o = Staged("Door");
        sprite = &o.AddComponent<SpriteWidget>();
        ColorTween& tween = o.AddComponent<ColorTween>();
        tween.from = kRed;
        tween.to = kClearBlue;
        tween.duration = 1;
        tween.style = style;
        // Must come before the object is activated, or the tween could start running on its own.
        tween.SetEnabled(false);
        o.SetActive(true);
        return tween;
    }
    // Set by MakeTween and null until then; the object holds the component.
    SpriteWidget* sprite = nullptr;
};

TEST_F(ColorTweenTest, AnimatesOnlyWhileEnabled) {
    ColorTween& tween = MakeTween();
    // White is neither end of the tween, so a write by the disabled tween would show.
    sprite->color = glm::vec4(1, 1, 1, 1);
    Frames(2, 0.25f);
    EXPECT_EQ(sprite->color, glm::vec4(1, 1, 1, 1));

    tween.PlayForward();
    EXPECT_TRUE(tween.enabled());
    Frames(2, 0.25f);
    EXPECT_EQ(sprite->color, glm::vec4(0.5f, 0, 0.5f, 0.5f));
    tween.SetEnabled(false);
    Frames(2, 0.25f);
    EXPECT_EQ(tween.factor(), 0.5f);

    // A Once tween stops at its end and disables itself.
    tween.PlayForward();
    Frames(3, 0.25f);
    EXPECT_EQ(sprite->color, kClearBlue);
    EXPECT_FALSE(tween.enabled());
}

TEST_F(ColorTweenTest, ResetToBeginningShowsTheStartColourAndKeepsTheEnabledFlag) {
    ColorTween& tween = MakeTween(TweenStyle::PingPong);
    tween.PlayForward();
    Frames(3, 0.25f);
    // The door closes: forward, back to the start, disabled; it stays at the start colour.
    tween.PlayForward();
    // Writes the start colour at once; no frame runs before the checks below.
    tween.ResetToBeginning();
    EXPECT_TRUE(tween.enabled());
    tween.SetEnabled(false);
    EXPECT_EQ(sprite->color, kRed);
    Frames(4, 0.25f);
    EXPECT_EQ(sprite->color, kRed);
    // Opened again it plays forward from there.
    tween.PlayForward();
    Frames(1, 0.25f);
    // One frame from zero; carrying on from the earlier 0.75 would have given 1.
    EXPECT_EQ(tween.factor(), 0.25f);
}

TEST_F(ColorTweenTest, PingPongTurnsAtTheEnd) {
    ColorTween& tween = MakeTween(TweenStyle::PingPong);
    tween.PlayForward();
    Frames(5, 0.25f);
    // 1.25 s of travel on a one-second tween: up to 1, then 0.25 back.
    EXPECT_EQ(tween.factor(), 0.75f);
    EXPECT_TRUE(tween.enabled());
}

TEST_F(ColorTweenTest, RunsOnUnscaledTimeUnlessAskedOtherwise) {
    ColorTween& tween = MakeTween();
    engine().time().timeScale = 0;
    tween.PlayForward();
    Frames(1, 0.25f);
    EXPECT_EQ(tween.factor(), 0.25f);
    // From here the stopped clock applies, so the next frame leaves the factor alone.
    tween.ignoreTimeScale = false;
    Frames(1, 0.25f);
    EXPECT_EQ(tween.factor(), 0.25f);
}

TEST_F(ColorTweenTest, TargetsAGivenLabel) {
    ColorTween& tween = MakeTween();
    Label& label = engine().CreateObject("Caption").AddComponent<Label>();
    const glm::vec4 before = sprite->color;
    // An explicit target takes the place of the sprite on the tween's own object.
    tween.target = Ref<Component>(&label);
    tween.ResetToBeginning();
    EXPECT_EQ(label.color, kRed);
    EXPECT_EQ(sprite->color, before);
}

}  // namespace
