/*
 * Drives a FocusNavigator with simulated key taps over a small layout of buttons, and checks which
 * button holds the focus, how it is coloured and what pressing it sets off. A tap sets the key
 * state in Input and runs whole frames, so that the input system and the navigator see a press and
 * then a release. Button actions append a letter to one shared log, which lets a test compare
 * their order with an expected list. Input and Screen keep static state, so the fixture resets it
 * between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/platform/FocusNavigator.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteWidget.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Presses : public ComponentOf<Presses> {
public:
    std::vector<std::string> log;
    void A() { log.push_back("A"); }
    void B() { log.push_back("B"); }
    void C() { log.push_back("C"); }
    void D() { log.push_back("D"); }
};

// Three buttons in a row (A B C) and one under B (D), 200x100 reference pixels each.
class FocusNavigatorTest : public testing_support::EngineFixture {
protected:
    // The log component has to exist before the first MakeButton call, because each action is
    // bound to presses_ at that moment. The reset drops keys that an earlier test may have left
    // down.
    FocusNavigatorTest() {
        Input::Reset();
        engine().AddSystem(&input_);
        presses_ = &engine().CreateObject("Log").AddComponent<Presses>();
        a_ = &MakeButton("A", {300, 500}, &Presses::A);
        b_ = &MakeButton("B", {640, 500}, &Presses::B);
        c_ = &MakeButton("C", {980, 500}, &Presses::C);
        d_ = &MakeButton("D", {640, 300}, &Presses::D);
        nav_ = &engine().CreateObject("Focus").AddComponent<FocusNavigator>();
    }
    // input_ is a member here and dies before the base fixture does, so the engine has to let go
    // of it first.
    ~FocusNavigatorTest() override {
        engine().RemoveSystem(&input_);
        Input::Reset();
        Screen::Reset();
    }

    // A null op leaves the button without any action, which is how a backdrop is made. With the
    // anchor at zero the offset alone places the centre, and y grows upwards: D at 300 lies below
    // B at 500.
    Button& MakeButton(const std::string& name, glm::vec2 centre, void (Presses::*op)(),
                       glm::vec2 size = {200, 100}) {
        Object& o = engine().CreateObject(name);
        RectTransform& rect = o.AddComponent<RectTransform>();
        rect.anchor = {0, 0};
        rect.offset = centre;
        rect.size = size;
        o.AddComponent<SpriteWidget>().color = {0.2f, 0.4f, 0.8f, 1};
        Button& b = o.AddComponent<Button>();
        if (op) {
            b.onClick += Action::Of(presses_, op);
        }
        return b;
    }

    // The release gets a frame of its own, so a second tap of the same key counts as a new press.
    void Tap(const std::string& key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
    std::string Focused() const { return nav_->focused() ? nav_->focused()->object().name() : ""; }

    InputSystem input_;
    Presses* presses_ = nullptr;
    Button* a_ = nullptr;
    Button* b_ = nullptr;
    Button* c_ = nullptr;
    Button* d_ = nullptr;
    FocusNavigator* nav_ = nullptr;
};

TEST_F(FocusNavigatorTest, ArrowsAndTheDPadMoveTheFocusAndEnterAndAPress) {
    struct Step {
        const char* key;
        const char* focused;
    };
    // The first key only shows the focus, on the top-left button.
    const Step steps[] = {
        {"right", "A"},    {"right", "B"}, {"pad right", "C"}, {"right", "C"},
        {"pad left", "B"}, {"down", "D"},  {"pad up", "B"},    {"left", "A"},
    };
    // The second "right" in a row on C expects C again: there is no button further right and the
    // focus does not wrap round to A.
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(Focused(), s.focused) << s.key;
    }
    // The steps above end on A, so "return" logs A, "right" moves to B and "pad a" logs B.
    Tap("return");
    Tap("right");
    Tap("pad a");
    EXPECT_EQ(presses_->log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(FocusNavigatorTest, TheFocusedButtonShowsTintedUntilTheFocusLeaves) {
    const glm::vec4 own = a_->object().GetComponent<SpriteWidget>()->color;
    Tap("down");
    ASSERT_EQ(Focused(), "A");
    EXPECT_NE(a_->object().GetComponent<SpriteWidget>()->color, own);
    Tap("right");
    EXPECT_EQ(a_->object().GetComponent<SpriteWidget>()->color, own);
    EXPECT_NE(b_->object().GetComponent<SpriteWidget>()->color, own);
}

TEST_F(FocusNavigatorTest, APanelOverTheButtonsKeepsTheFocusInside) {
    // A backdrop with no action over the whole screen, then the panel's own button.
    MakeButton("Backdrop", {640, 360}, nullptr, {1280, 720});
    // Made after the backdrop, so it lies on top of it. It borrows D's action, so the "D" logged
    // below comes from this button and not from the covered one.
    MakeButton("Panel OK", {640, 150}, &Presses::D);
    Tap("up");
    EXPECT_EQ(Focused(), "Panel OK");
    Tap("up");
    Tap("left");
    EXPECT_EQ(Focused(), "Panel OK");  // A, B, C and D lie under the backdrop
    Tap("return");
    EXPECT_EQ(presses_->log, (std::vector<std::string>{"D"}));
}

TEST_F(FocusNavigatorTest, InADriveTheKeysSteerUntilGameTimeStops) {
    nav_->onlyWhileStopped = true;
    Tap("right");
    EXPECT_EQ(Focused(), "");
    engine().time().timeScale = 0;  // paused
    Tap("right");
    EXPECT_EQ(Focused(), "A");
    engine().time().timeScale = 1;
    // One frame of running time is enough to drop the focus, without any key.
    Frames(1);
    EXPECT_EQ(Focused(), "");
}

}  // namespace
