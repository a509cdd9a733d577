/*
 * Feeds hand-made SDL events through the queue of an offscreen window and checks what SdlInput
 * makes of them in Input, Screen and Platform. Events are pushed before a frame; the InputSystem
 * then polls SdlInput during that frame, ahead of the component updates. Edges and axes are gone a
 * frame later, so those checks run inside the Probe's update, while sizes and background counts
 * are read after the frame. The window is 200x100, and the expected positions follow from that
 * size.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Edges and axes last one frame: read them while it runs.
class Probe : public ComponentOf<Probe> {
public:
    std::function<void()> check;
    void OnUpdate() override {
        if (check) {
            check();
        }
    }
};

// SDL events pushed into the queue of an offscreen window, as the window system would send them.
class SdlInputTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        WindowOptions options;
        options.offscreen = true;
        options.width = 200;
        options.height = 100;
        window_ = Window::Open(options);
        if (!window_) {
            GTEST_SKIP() << "no SDL video here (offscreen driver failed; see the log)";
        }
        // Opening the window can queue events of its own. Pumping first brings them into the
        // queue, so the flush removes them and the tests see only what they push.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        sdl_ = std::make_unique<SdlInput>(*window_);
        // The input system calls this at its turn in the frame, which is how events pushed between
        // frames become visible to components in the next one.
        input_ = std::make_unique<InputSystem>([this] { sdl_->Poll(); });
        engine().AddSystem(input_.get());
        probe_ = &engine().CreateObject("Probe").AddComponent<Probe>();
        engine().Frame(0.02f);
    }
    // Runs one frame with `check` inside it.
    void FrameChecking(std::function<void()> check) {
        probe_->check = std::move(check);
        engine().Frame(0.02f);
        // Cleared so that a plain Frame call later does not run an old check again.
        probe_->check = nullptr;
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, and then there is no input system to remove.
        if (input_) {
            engine().RemoveSystem(input_.get());
        }
        Screen::Reset();
        Input::Reset();
    }

    // SDL copies the event into its queue, so passing the address of the local parameter is
    // enough.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, counted from the top left, not in
    // pixels.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // The order matters: members are destroyed from the last to the first, so the input system
    // goes before the SdlInput it polls, and that goes before the window it was built on.
    std::unique_ptr<Window> window_;
    std::unique_ptr<SdlInput> sdl_;
    std::unique_ptr<InputSystem> input_;
    Probe* probe_ = nullptr;
};

TEST_F(SdlInputTest, KeysButtonsAndAxesReachInput) {
    Push(Key(SDL_KEYDOWN, SDLK_LEFT));
    Push(Key(SDL_KEYDOWN, SDLK_LCTRL));
    // SDL numbers the middle button 2 and Input does too, although the left one is 1 in SDL and 0
    // in Input. Subtracting one would not map them all.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 20, SDL_BUTTON_MIDDLE));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 60;
    motion.motion.y = 10;
    motion.motion.xrel = 10;
    motion.motion.yrel = -10;
    Push(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2;
    Push(wheel);
    // The motion of 10 pixels reads as 1.0 on the axis, a tenth of it. SDL counts y downwards, so
    // yrel of -10 gives +1 and y = 10 becomes 100 - 10 = 90. Two wheel steps give 0.2.
    FrameChecking([] {
        EXPECT_TRUE(Input::GetKeyDown("left"));
        EXPECT_TRUE(Input::GetKey("left ctrl"));
        EXPECT_TRUE(Input::GetMouseButtonDown(2));
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);  // up on screen is up
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
        EXPECT_EQ(Input::mousePosition(), glm::vec2(60, 90));  // counted from the bottom
    });
    Push(Key(SDL_KEYUP, SDLK_LEFT));
    // Only the left arrow was released: ctrl and the middle button stay held without new events,
    // while the axis falls back to 0.
    FrameChecking([] {
        EXPECT_TRUE(Input::GetKeyUp("left"));
        EXPECT_TRUE(Input::GetKey("left ctrl"));
        EXPECT_TRUE(Input::GetMouseButton(2));
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    });
}

TEST_F(SdlInputTest, ATouchIsMouseButtonZeroAtTheFinger) {
    // A quarter of 200x100 from the top left is pixel (50, 25), which is (50, 75) counted from the
    // bottom. Moving on to 0.5 adds 50 pixels, hence 5.0 on the axis.
    Push(Finger(SDL_FINGERDOWN, 0.25f, 0.25f));
    FrameChecking([] {
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 75));
    });
    Push(Finger(SDL_FINGERMOTION, 0.5f, 0.25f));
    FrameChecking([] {
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    });
    Push(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    FrameChecking([] { EXPECT_TRUE(Input::GetMouseButtonUp(0)); });
}

TEST_F(SdlInputTest, AFurtherFingerIsAPointerOfItsOwn) {
    Push(Finger(SDL_FINGERDOWN, 0.25f, 0.25f, 1));
    // The second finger lands at 0.75 * 200 = 150 and 100 - 50 = 50, and its pointer carries the
    // SDL finger's id.
    Push(Finger(SDL_FINGERDOWN, 0.75f, 0.5f, 2));
    FrameChecking([] {
        const std::vector<Input::Pointer> pointers = Input::pointers();
        ASSERT_EQ(pointers.size(), 2u);
        EXPECT_EQ(pointers[0].id, Input::kMousePointer);  // the first finger is the mouse
        EXPECT_EQ(pointers[0].position, glm::vec2(50, 75));
        EXPECT_EQ(pointers[1].id, 2);
        EXPECT_TRUE(pointers[1].down);
        EXPECT_EQ(pointers[1].position, glm::vec2(150, 50));
    });
    // The second finger moving leaves the mouse where the first one is.
    Push(Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 2));
    FrameChecking([] {
        EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 75));
        EXPECT_EQ(Input::pointers().at(1).position, glm::vec2(100, 50));
    });
    Push(Finger(SDL_FINGERUP, 0.5f, 0.5f, 2));
    // A lifted finger stays in the list for one frame with up set, so that its release can be
    // seen, and is gone in the next. The first finger holds the mouse button throughout.
    FrameChecking([] {
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_TRUE(Input::pointers().at(1).up);
    });
    FrameChecking([] { EXPECT_EQ(Input::pointers().size(), 1u); });
}

TEST_F(SdlInputTest, ResizingTheWindowUpdatesTheScreenSize) {
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 100);
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_->nativeWindow()), 320, 240);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    // The event carries no size of its own, so the new 320x240 has to come from the window itself.
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Push(resized);
    engine().Frame(0.02f);
    EXPECT_EQ(Screen::width(), window_->DrawableSize().x);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 240);
}

// Minimised, hidden or left for another window, the game is in the background: each counts once,
// and a key held at that moment is let go.
TEST_F(SdlInputTest, LeavingTheWindowCountsAsGoingIntoTheBackground) {
    auto windowEvent = [this](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
        engine().Frame(0.02f);
    };
    for (const Uint8 event :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        // The key is pressed anew in each pass because leaving the window lets it go.
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.sym = SDLK_w;
        Push(down);
        engine().Frame(0.02f);
        ASSERT_TRUE(Input::GetKey("w"));
        // The count is a running total for the whole process, so only its growth is compared.
        const int before = engine::Platform::BackgroundCount();
        windowEvent(event);
        EXPECT_EQ(engine::Platform::BackgroundCount(), before + 1) << int(event);
        EXPECT_FALSE(Input::GetKey("w")) << int(event);
    }
    // Coming back is no second time away.
    const int before = engine::Platform::BackgroundCount();
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(engine::Platform::BackgroundCount(), before);
}

}  // namespace
