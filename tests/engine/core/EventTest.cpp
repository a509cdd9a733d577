/*
 * Checks how events keep and run their subscribers, and how Ref lets go of destroyed objects. Each
 * Listener appends its label and a handler name to one shared list, so a test can compare both who
 * was called and in what order. Subscribers are components owned by the engine, which lets the
 * tests destroy a receiver while an event still has an entry for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Listener : public ComponentOf<Listener> {
public:
    // Not owned, and the handlers use it unchecked, so it must be set before an event reaches
    // them. Make does so.
    std::vector<std::string>* out = nullptr;
    std::string label;
    void A() { out->push_back(label + "A"); }
    void B() { out->push_back(label + "B"); }
    void Value(int v) { out->push_back(label + std::to_string(v)); }
};

class EventTest : public testing_support::EngineFixture {
protected:
    Listener& Make(const std::string& label) {
        Listener& l = engine().CreateObject(label).AddComponent<Listener>();
        l.out = &calls;
        l.label = label;
        return l;
    }
    std::vector<std::string> calls;
};

TEST_F(EventTest, UnsubscribeRemovesTheLastEqualEntryOnly) {
    Listener& x = Make("x");
    Listener& y = Make("y");
    ActionEvent e;
    e += Action::Of(&x, &Listener::A);
    e += Action::Of(&y, &Listener::A);
    e += Action::Of(&x, &Listener::A);
    e += Action::Of(&x, &Listener::B);
    // The list is xA, yA, xA, xB and the second xA goes. Had the first gone, the calls would read
    // yA, xA, xB.
    e -= Action::Of(&x, &Listener::A);
    e -= Action::Of(&y, &Listener::B);  // not subscribed: nothing
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"xA", "yA", "xB"}));
}

TEST_F(EventTest, RaiseRunsTheListAsItStoodWhenItBegan) {
    Listener& x = Make("x");
    Listener& y = Make("y");
    ActionEvent e;
    class Mutator : public ComponentOf<Mutator> {
    public:
        ActionEvent* event = nullptr;
        Action add;
        Action remove;
        void Run() {
            *event += add;
            *event -= remove;
        }
    };
    Mutator& m = engine().CreateObject("m").AddComponent<Mutator>();
    m.event = &e;
    m.add = Action::Of(&x, &Listener::B);
    m.remove = Action::Of(&y, &Listener::A);
    e += Action::Of(&m, &Mutator::Run);
    e += Action::Of(&y, &Listener::A);
    // Run adds xB and removes yA during the raise, yet yA still runs and xB doesn't.
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"yA"}));
    calls.clear();
    // The list is now Run, xB. Run adds a second xB, which waits for the next raise, so xB is
    // called once.
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"xB"}));
}

TEST_F(EventTest, CopyKeepsEntriesAndGoneReceiversDoNothing) {
    Listener& x = Make("x");
    Listener& y = Make("y");
    ActionEvent e;
    e += Action::Of(&x, &Listener::A);
    e += Action::Of(&y, &Listener::A);
    ActionEvent copy = e;
    // The copy has its own list, so clearing e doesn't empty it.
    e.Clear();
    EXPECT_TRUE(e.Empty());
    engine().DestroyImmediate(y.object());
    // The entry for y is still in the copy, but its receiver is gone, so it is passed over and x
    // is still called.
    copy.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"xA"}));
    ActionEvent empty;
    empty.Raise();
}

TEST_F(EventTest, IntEventPassesItsArgument) {
    Listener& x = Make("x");
    IntEvent e;
    e += Callback<int>::Of(&x, &Listener::Value);
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"x3"}));
}

TEST_F(EventTest, RefEmptiesOnDestroyAndSceneUnload) {
    Listener& x = Make("x");
    Ref<Listener> rc(x);
    Ref<Object> ro(x.object());
    EXPECT_EQ(rc.Get(), &x);
    // Replacing the scene destroys x, so the reference must not be used after this. The Refs
    // notice by themselves, and going through an empty one throws instead of reaching a dead
    // object.
    engine().ReplaceScene(std::make_unique<Scene>("Other"));
    EXPECT_FALSE(rc.IsSet());
    EXPECT_FALSE(ro.IsSet());
    EXPECT_THROW(rc->A(), EmptyRefError);
    Ref<Listener> unset;
    EXPECT_FALSE(unset);
}

}  // namespace
