/*
 * Drives sequences (coroutines) and named delayed calls through whole engine frames and checks
 * when they resume, stop or fail. A component starts them, frames advance game time, and the steps
 * the sequences reach are appended to a shared list that is compared in order. Their life is tied
 * to the owner: destroying its object ends both kinds, and deactivating it ends its sequences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Owner : public ComponentOf<Owner> {};

std::vector<std::string> steps;

Sequence Steps(double wait) {
    steps.push_back("first");
    co_await WaitSeconds(wait);
    steps.push_back("second");
    co_await NextFrame{};
    steps.push_back("third");
    co_await EndOfFrame{};
    steps.push_back("end");
}

class SchedulerTest : public testing_support::EngineFixture {
protected:
    // gtest builds a new fixture for each test, so clearing here keeps one test's steps out of the
    // next.
    SchedulerTest() { steps.clear(); }
};

TEST_F(SchedulerTest, SequenceRunsFirstStepAtOnceThenWaitsInGameTime) {
    Owner& o = engine().CreateObject("O").AddComponent<Owner>();
    o.StartSequence("S", Steps(1.0));
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    // 0.75 s is short of the 1 s wait, so the list still holds just the step that StartSequence
    // ran.
    Frames(3, 0.25f);
    EXPECT_EQ(steps.size(), 1u);
    engine().time().timeScale = 0.5f;
    Frames(1, 0.5f);  // 0.75 s + 0.25 s of game time
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    // A single frame resumes NextFrame and then reaches its own end, so two steps arrive together.
    Frames(1, 0.25f);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "third", "end"}));
    EXPECT_FALSE(o.IsSequenceRunning("S"));
}

TEST_F(SchedulerTest, StopByNameAndWithOwner) {
    Owner& a = engine().CreateObject("A").AddComponent<Owner>();
    Owner& b = engine().CreateObject("B").AddComponent<Owner>();
    a.StartSequence("S", Steps(0.1));
    b.StartSequence("S", Steps(0.1));
    a.StopSequence("S");
    engine().DestroyImmediate(b.object());
    Frames(20);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "first"}));
}

TEST_F(SchedulerTest, DeactivationStopsSequences) {
    Owner& a = engine().CreateObject("A").AddComponent<Owner>();
    a.StartSequence("S", Steps(0.1));
    a.object().SetActive(false);
    // Switching back on does not revive a sequence that the switch-off ended.
    a.object().SetActive(true);
    Frames(20);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
}

TEST_F(SchedulerTest, DelayedCallsByNameCancelAndOrder) {
    Owner& o = engine().CreateObject("O").AddComponent<Owner>();
    std::vector<std::string> order;
    // Queued first but due last: the calls run by due time, not in the order they were made.
    o.Invoke("B", 0.2, [&] { order.push_back("B"); });
    o.Invoke("A", 0.1, [&] { order.push_back("A"); });
    o.Invoke("C", 0.1, [&] { order.push_back("C"); });
    EXPECT_TRUE(o.IsInvoking("C"));
    o.CancelInvoke("C");
    EXPECT_FALSE(o.IsInvoking("C"));
    Frames(15);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SchedulerTest, ZeroDelayRunsInTheNextFrameAndDiesWithOwner) {
    Owner& o = engine().CreateObject("O").AddComponent<Owner>();
    Owner& gone = engine().CreateObject("G").AddComponent<Owner>();
    int runs = 0;
    o.Invoke("Now", 0, [&] { ++runs; });
    gone.Invoke("Never", 0, [&] { ++runs; });
    engine().DestroyImmediate(gone.object());
    // With game time frozen, a zero delay is still due in the next frame.
    engine().time().timeScale = 0;
    engine().Frame(0.02f);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, WaitOnAnOperation) {
    Owner& o = engine().CreateObject("O").AddComponent<Owner>();
    auto op = std::make_shared<AsyncOperation>();
    // The operation is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures stay in the lambda object.
    auto seq = [](AsyncOperationPtr op) -> Sequence {
        co_await WaitFor(op);
        steps.push_back("done");
    };
    o.StartSequence("L", seq(op));
    Frames(3);
    EXPECT_TRUE(steps.empty());
    op->Finish();
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"done"}));
}

TEST_F(SchedulerTest, ThrowingSequenceIsLoggedAndEnds) {
    Owner& o = engine().CreateObject("O").AddComponent<Owner>();
    auto seq = []() -> Sequence {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    };
    o.StartSequence("Bad", seq());
    // The exception must end up in the log as one error and not leave the frame loop.
    Frames(2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("bad step"), std::string::npos);
    EXPECT_FALSE(o.IsSequenceRunning("Bad"));
}

}  // namespace
