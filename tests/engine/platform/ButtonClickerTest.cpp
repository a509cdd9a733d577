#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiScale.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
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

    InputSystem input_;
    ButtonClicker clicker_;
    Clicks* clicks_ = nullptr;
};

TEST_F(ButtonClickerTest, AClickHitsTheButtonUnderItAtAnyWindowSize) {
    const glm::ivec2 sizes[] = {{1280, 720}, {640, 360}, {1920, 1080}, {1000, 1000},
                                {2560, 720}, {333, 777}, {1280, 800}};
    for (const glm::ivec2& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetSize(size.x, size.y);
        clicks_->log.clear();
        Click(Window({320, 360}));   // the left button's centre
        Click(Window({890, 400}));   // the right one, left of the one over it
        Click(Window({1010, 330}));  // where the two overlap: the one drawn last
        Click(Window({1130, 360}));  // only the one over it
        Click(Window({640, 360}));   // between the buttons
        Click(Window({219, 309}));   // just outside the left one's bottom-left corner
        EXPECT_EQ(clicks_->log, (std::vector<std::string>{"Left", "Right", "Over", "Over"}));
    }
}

TEST_F(ButtonClickerTest, LetterboxBarsAndOffButtonReleasesClickNothing) {
    Screen::SetSize(2560, 720);  // the layout is 1280 wide in the middle, 640 bars each side
    Click({100, 360});
    Click({2500, 360});
    // Pressed on one button, released on another or beside it.
    Drag(Window({320, 360}), Window({890, 360}));
    Drag(Window({320, 360}), Window({640, 360}));
    EXPECT_TRUE(clicks_->log.empty());
    EXPECT_EQ(Window({0, 0}), glm::vec2(640, 0));

    // A square window: scale 1000/1280, bars of 218.75 pixels above and below.
    Screen::SetSize(1000, 1000);
    Click({250, 500});
    Click({250, 200});
    EXPECT_EQ(clicks_->log, std::vector<std::string>{"Left"});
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
