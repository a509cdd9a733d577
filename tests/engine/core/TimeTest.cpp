/*
 * Checks how a frame's real length turns into game time, unscaled time and fixed physics steps.
 * Each test sets timeScale or the frame length, runs frames, and compares the clocks or a
 * component that counts its physics steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Counter : public ComponentOf<Counter> {
public:
    int physics = 0;
    void OnPhysicsStep() override { ++physics; }
};

class TimeTest : public testing_support::EngineFixture {};

TEST_F(TimeTest, ScaledAndUnscaledTimeAdvance) {
    engine().Frame(0.5f);
    engine().time().timeScale = 0.5f;
    // Adds 0.25 s of game time to the first 0.5 s, while unscaled time gains the full 0.5 s.
    engine().Frame(0.5f);
    EXPECT_FLOAT_EQ(engine().time().deltaTime, 0.25f);
    EXPECT_FLOAT_EQ(engine().time().unscaledDeltaTime, 0.5f);
    EXPECT_DOUBLE_EQ(engine().time().time, 0.75);
    EXPECT_DOUBLE_EQ(engine().time().unscaledTime, 1.0);
    EXPECT_DOUBLE_EQ(engine().time().timeSinceLevelLoad, 0.75);
}

TEST_F(TimeTest, TimeScaleZeroFreezesGameTimeWaitsCallsAndPhysicsButNotUnscaledTime) {
    Counter& c = engine().CreateObject("C").AddComponent<Counter>();
    int calls = 0;
    bool resumed = false;
    c.Invoke("Later", 0.1, [&] { ++calls; });
    auto seq = [](bool& flag) -> Sequence {
        co_await WaitSeconds(0.1);
        flag = true;
    };
    c.StartSequence("Wait", seq(resumed));
    engine().time().timeScale = 0;
    Frames(50, 0.02f);
    EXPECT_EQ(engine().time().time, 0);
    EXPECT_NEAR(engine().time().unscaledTime, 1.0, 1e-5);
    EXPECT_EQ(c.physics, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(resumed);
    engine().time().timeScale = 1;
    // 0.12 s of game time passes the 0.1 s delays, which did not advance during the frozen second.
    Frames(6, 0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(c.physics, 6);
}

TEST_F(TimeTest, PhysicsStepsAtFixedRateWithCappedCatchUp) {
    Counter& c = engine().CreateObject("C").AddComponent<Counter>();
    Frames(1, 0.1f);  // the first frame also starts the component before its steps count
    const int afterFirst = c.physics;
    Frames(1, 0.1f);
    // 0.1 s holds five steps of 0.02 s.
    EXPECT_EQ(c.physics - afterFirst, 5);
    const int before = c.physics;
    Frames(1, 10.0f);
    // Ten seconds would be 500 steps, so the cap decides the count.
    EXPECT_EQ(c.physics - before, engine().time().maxPhysicsStepsPerFrame);
    const int later = c.physics;
    Frames(1, 0.02f);
    EXPECT_EQ(c.physics - later, 1);  // the dropped backlog does not come back
}

}  // namespace
