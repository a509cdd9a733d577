/*
 * Checks how long key, button and axis changes made through Input stay visible to components.
 * Changes are set between frames, and a Watcher component records what it reads in each update, so
 * its vectors hold one entry per frame and can be compared with an expected sequence.
 */
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineFixture {
protected:
    InputTest() { engine().AddSystem(&input); }
    ~InputTest() override { engine().RemoveSystem(&input); }
    InputSystem input;
};

struct KeyState {
    bool down, held, up;
    friend bool operator==(const KeyState& a, const KeyState& b) {
        return a.down == b.down && a.held == b.held && a.up == b.up;
    }
};

// What a component sees during a frame.
class Watcher : public ComponentOf<Watcher> {
public:
    // The index is the number of the frame since the watcher was created.
    std::vector<KeyState> keys, buttons;
    std::vector<float> mouseX;
    void OnUpdate() override {
        keys.push_back(
            {Input::GetKeyDown("space"), Input::GetKey("space"), Input::GetKeyUp("space")});
        buttons.push_back(
            {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)});
        mouseX.push_back(Input::GetAxis("Mouse X"));
    }
};

TEST_F(InputTest, EdgesLastExactlyOneFrame) {
    Watcher& w = engine().CreateObject("W").AddComponent<Watcher>();
    Frames(1);
    Input::SetKey("Space", true);  // names match whatever the case
    Input::SetMouseButton(0, true);
    Frames(2);
    Input::SetKey("space", false);
    Input::SetMouseButton(0, false);
    Frames(2);
    // Pressed and released before one frame: both edges, not held.
    Input::SetKey("space", true);
    // No frame runs between the press and this release, so the release must not wipe out the
    // press: the last expected entry has down and up set but not held.
    Input::SetKey("space", false);
    Frames(1);
    const std::vector<KeyState> expected = {{false, false, false}, {true, true, false},
                                            {false, true, false},  {false, false, true},
                                            {false, false, false}, {true, false, true}};
    EXPECT_EQ(w.keys, expected);
    // The mouse button is not touched in the sixth frame, so only the first five entries are
    // compared.
    EXPECT_EQ(std::vector<KeyState>(w.buttons.begin(), w.buttons.begin() + 5),
              std::vector<KeyState>(expected.begin(), expected.begin() + 5));
}

TEST_F(InputTest, AxesHoldForOneFrameAndOtherButtonsAreIgnored) {
    Watcher& w = engine().CreateObject("W").AddComponent<Watcher>();
    // Setting 3 and adding 0.5 gives 3.5 in the first frame; the second reads 0 as nothing was set
    // again.
    Input::SetAxis("Mouse X", 3);
    Input::AddAxis("Mouse X", 0.5f);
    Frames(2);
    EXPECT_EQ(w.mouseX, (std::vector<float>{3.5f, 0}));

    Input::SetMouseButton(7, true);
    Input::SetMousePosition({640, 10});
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(640, 10));
}

}  // namespace
