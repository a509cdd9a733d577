#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScale.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Clicks : public ComponentOf<Clicks> {
public:
    std::vector<std::string> log;
    void Left() { log.push_back("Left"); }
    void Right() { log.push_back("Right"); }
    void Over() { log.push_back("Over"); }
};

// Two buttons side by side in the reference layout and a third lying over the right one's
// right half; the buttons' rectangles are 200x100 reference pixels.
class ButtonClickerTest : public testing_support::EngineFixture {
protected:
    ButtonClickerTest() {
        engine().AddSystem(&input_);
        engine().AddSystem(&clicker_);
        clicks_ = &engine().CreateObject("Log").AddComponent<Clicks>();
        MakeButton("Left", {0.25f, 0.5f}, {0, 0}, &Clicks::Left);
        MakeButton("Right", {0.75f, 0.5f}, {0, 0}, &Clicks::Right);
        MakeButton("Over", {0.75f, 0.5f}, {100, 0}, &Clicks::Over);
    }
    ~ButtonClickerTest() override {
        engine().RemoveSystem(&clicker_);
        engine().RemoveSystem(&input_);
        Screen::Reset();
        Input::Reset();
    }

    Button& MakeButton(const std::string& name, glm::vec2 anchor, glm::vec2 offset,
                       void (Clicks::*op)()) {
        Object& o = engine().CreateObject(name);
        RectTransform& rect = o.AddComponent<RectTransform>();
        rect.anchor = anchor;
        rect.offset = offset;
        rect.size = {200, 100};
        Button& b = o.AddComponent<Button>();
        b.onClick += Action::Of(clicks_, op);
        return b;
    }

    // A press at one window pixel and a release at another, a frame each.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Input::SetMousePosition(from);
        Input::SetMouseButton(0, true);
        engine().Frame(0.02f);
        Input::SetMousePosition(to);
        Input::SetMouseButton(0, false);
        engine().Frame(0.02f);
    }
    void Click(glm::vec2 at) { Drag(at, at); }
    // Where a reference-layout point lands in the window now.
    static glm::vec2 Window(glm::vec2 reference) { return UiScale::Current().ToScreen(reference); }
    UiRect Rect(const std::string& path) {
        return engine().Find(path)->GetComponent<RectTransform>()->Rect();
    }

    InputSystem input_;
    ButtonClicker clicker_;
    Clicks* clicks_ = nullptr;
};

TEST_F(ButtonClickerTest, AClickHitsTheButtonUnderItAtAnyWindowSize) {
    const glm::ivec2 sizes[] = {{1280, 720}, {640, 360}, {1920, 1080}, {1000, 1000},
                                {2560, 720}, {333, 777}, {1280, 800},  {2532, 1170}};
    for (const glm::ivec2& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetSize(size.x, size.y);
        clicks_->log.clear();
        const UiRect left = Rect("/Left");
        const UiRect right = Rect("/Right");
        const UiRect over = Rect("/Over");
        Click(Window(left.center()));
        Click(Window({right.min.x + 10, right.center().y}));  // right of it, left of the one over
        Click(Window({over.min.x + 10, over.center().y}));    // where the two overlap: the last
        Click(Window({over.max().x - 10, over.center().y}));  // only the one over it
        Click(Window((left.center() + right.center()) * 0.5f));  // between the buttons
        Click(Window(left.min - glm::vec2(1, 1)));  // just outside the left one's corner
        EXPECT_EQ(clicks_->log, (std::vector<std::string>{"Left", "Right", "Over", "Over"}));
    }
}

TEST_F(ButtonClickerTest, OffButtonReleasesAndTheScreenBesideTheButtonsClickNothing) {
    Screen::SetSize(2560, 720);  // twice as wide: the anchors spread the buttons with it
    EXPECT_EQ(Rect("/Left").center(), glm::vec2(640, 360));
    Click({100, 360});
    Click({2500, 360});
    // Pressed on one button, released on another or beside it.
    Drag(Window(Rect("/Left").center()), Window(Rect("/Right").center()));
    Drag(Window(Rect("/Left").center()), Window({1280, 360}));
    EXPECT_TRUE(clicks_->log.empty());
}

TEST_F(ButtonClickerTest, EachFingerPressesItsOwnButton) {
    const glm::vec2 left = Window(Rect("/Left").center());
    const glm::vec2 over = Window(Rect("/Over").center());
    // The mouse's finger on Left, a second finger tapping Over while the first stays down.
    Input::SetMousePosition(left);
    Input::SetMouseButton(0, true);
    Input::SetTouch(2, over, true);
    engine().Frame(0.02f);
    Input::SetTouch(2, over, false);
    engine().Frame(0.02f);
    EXPECT_EQ(clicks_->log, std::vector<std::string>{"Over"});
    Input::SetMouseButton(0, false);
    engine().Frame(0.02f);
    EXPECT_EQ(clicks_->log, (std::vector<std::string>{"Over", "Left"}));

    // A finger pressed on Left and lifted over Over clicks nothing, whatever the mouse does.
    Input::SetTouch(3, left, true);
    engine().Frame(0.02f);
    Input::SetTouch(3, over, false);
    engine().Frame(0.02f);
    EXPECT_EQ(clicks_->log, (std::vector<std::string>{"Over", "Left"}));
}

TEST_F(ButtonClickerTest, TwoFingersOnOneButtonClickItOnce) {
    const glm::vec2 left = Window(Rect("/Left").center());
    Input::SetMousePosition(left);
    Input::SetMouseButton(0, true);
    Input::SetTouch(5, left + glm::vec2(4, 4), true);
    engine().Frame(0.02f);
    Input::SetTouch(5, left, false);
    engine().Frame(0.02f);
    Input::SetMouseButton(0, false);
    engine().Frame(0.02f);
    EXPECT_EQ(clicks_->log, std::vector<std::string>{"Left"});
    // Both lifted in the same frame.
    Input::SetMouseButton(0, true);
    Input::SetTouch(6, left, true);
    engine().Frame(0.02f);
    Input::SetMouseButton(0, false);
    Input::SetTouch(6, left, false);
    engine().Frame(0.02f);
    EXPECT_EQ(clicks_->log, (std::vector<std::string>{"Left", "Left"}));
}

TEST_F(ButtonClickerTest, InactiveOrNonInteractableButtonsLetTheClickThrough) {
    Object& over = *engine().Find("/Over");
    over.GetComponent<Button>()->interactable = false;
    Click(Window({1010, 360}));
    over.GetComponent<Button>()->interactable = true;
    over.SetActive(false);
    Click(Window({1010, 360}));
    EXPECT_EQ(clicks_->log, (std::vector<std::string>{"Right", "Right"}));
}

}  // namespace
