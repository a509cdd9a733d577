#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlGamepads.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/drive/HoldButton.h"
#include "game/drive/PlayerCarInput.h"
#include "game/drive/TiltControl.h"
#include "support/EngineFixture.h"
#include "vehicles/VehicleController.h"

using engine::Input;
using engine::Object;
using game::HoldButton;
using game::PlayerCarInput;

namespace {

// A vehicle controller that keeps the last Move.
class MoveLog : public engine::ComponentOf<MoveLog>, public vehicles::VehicleController {
public:
    float steering = 0, throttle = 0, footBrake = 0, handBrake = 0;
    int moves = 0;

    float CurrentSpeed() const override { return 0; }
    int CurrentGear() const override { return 0; }
    float MaxSpeed() const override { return 0; }
    void SetMaxSpeed(float) override {}
    void Move(float s, float t, float f, float h) override {
        steering = s, throttle = t, footBrake = f, handBrake = h;
        ++moves;
    }
};

// A car with the input on it, an on-screen set of four hold buttons along the bottom of the
// reference layout (each 100x100 reference pixels, centred at the given x and y 100), and a tilt
// set with its own gas pedal.
class PlayerCarInputTest : public testing_support::EngineFixture {
protected:
    PlayerCarInputTest() {
        Input::Reset();
        engine().AddSystem(&input_);
        simple_ = &engine().CreateObject("Simple");
        left_ = &Pedal("Left", *simple_, 100);
        right_ = &Pedal("Right", *simple_, 300);
        gas_ = &Pedal("Gas", *simple_, 1100);
        brake_ = &Pedal("Brake", *simple_, 900);
        tiltSet_ = &engine().CreateObject("Tilt");
        tilt_ = &tiltSet_->AddComponent<game::TiltControl>();
        tiltGas_ = &Pedal("TiltGas", *tiltSet_, 1100);
        tiltSet_->SetActive(false);

        Object& car = Staged("Car");
        log_ = &car.AddComponent<MoveLog>();
        player_ = &car.AddComponent<PlayerCarInput>();
        player_->leftButtons = {left_};
        player_->rightButtons = {right_};
        player_->gasButtons = {gas_, tiltGas_};
        player_->brakeButtons = {brake_};
        player_->tilt = tilt_;
        car.SetActive(true);
    }
    ~PlayerCarInputTest() override {
        engine().RemoveSystem(&input_);
        Input::Reset();
        engine::Screen::Reset();
    }

    HoldButton& Pedal(const std::string& name, Object& set, float x) {
        Object& o = engine().CreateObject(name, &set);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.anchor = {0, 0};
        rect.offset = {x, 100};
        rect.size = {100, 100};
        o.AddComponent<engine::Button>();
        return o.AddComponent<HoldButton>();
    }
    // Holds the pointer down at a reference pixel (the window is the reference size).
    void PointerDownAt(float x, float y) {
        Input::SetMousePosition({x, y});
        Input::SetMouseButton(0, true);
    }

    engine::InputSystem input_;
    Object* simple_ = nullptr;
    Object* tiltSet_ = nullptr;
    HoldButton* left_ = nullptr;
    HoldButton* right_ = nullptr;
    HoldButton* gas_ = nullptr;
    HoldButton* brake_ = nullptr;
    HoldButton* tiltGas_ = nullptr;
    game::TiltControl* tilt_ = nullptr;
    MoveLog* log_ = nullptr;
    PlayerCarInput* player_ = nullptr;
};

TEST_F(PlayerCarInputTest, ArrowsAndLettersDrive) {
    struct Case {
        std::vector<std::string> keys;
        float throttle, footBrake, handBrake;
    };
    const Case cases[] = {
        {{}, 0, 0, 0},     {{"up"}, 1, 0, 0},    {{"w"}, 1, 0, 0},       {{"down"}, 0, -1, 0},
        {{"s"}, 0, -1, 0}, {{"space"}, 0, 0, 1}, {{"w", "s"}, 1, -1, 0},
    };
    for (const Case& c : cases) {
        for (const std::string& k : c.keys) {
            Input::SetKey(k, true);
        }
        Frames(1);
        EXPECT_EQ(log_->throttle, c.throttle) << c.keys.size();
        EXPECT_EQ(log_->footBrake, c.footBrake) << c.keys.size();
        EXPECT_EQ(log_->handBrake, c.handBrake) << c.keys.size();
        for (const std::string& k : c.keys) {
            Input::SetKey(k, false);
        }
    }
}

TEST_F(PlayerCarInputTest, SteeringKeysTurnTheWheelAtSteerSpeedAndBack) {
    player_->steerSpeed = 2;
    Input::SetKey("left", true);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(log_->steering, -0.5f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(log_->steering, -1);  // full lock, not beyond
    Input::SetKey("left", false);
    Input::SetKey("d", true);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(log_->steering, -0.5f);
    Input::SetKey("d", false);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(log_->steering, 0);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(log_->steering, 0);  // straight stays straight
}

TEST_F(PlayerCarInputTest, WhilePausedTheWheelDoesNotTurn) {
    engine().time().timeScale = 0;
    Input::SetKey("right", true);
    Frames(3, 0.25f);
    EXPECT_EQ(log_->steering, 0);
}

TEST_F(PlayerCarInputTest, ThePointerHoldsTheButtonItIsDownOn) {
    PointerDownAt(1100, 100);  // the gas pedal
    Frames(1);
    EXPECT_TRUE(gas_->IsHeld());
    EXPECT_EQ(log_->throttle, 1);
    PointerDownAt(900, 100);  // slides onto the brake
    Frames(1);
    EXPECT_FALSE(gas_->IsHeld());
    EXPECT_EQ(log_->throttle, 0);
    EXPECT_EQ(log_->footBrake, -1);
    Input::SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(log_->footBrake, 0);
}

TEST_F(PlayerCarInputTest, OneFingerHoldsTheGasWhileAnotherSteers) {
    player_->steerSpeed = 4;
    PointerDownAt(1100, 100);              // the first finger (the mouse's) on the gas
    Input::SetTouch(2, {100, 100}, true);  // a second one on Left
    Frames(1, 0.25f);
    EXPECT_EQ(log_->throttle, 1);
    EXPECT_FLOAT_EQ(log_->steering, -1);
    EXPECT_TRUE(left_->IsHeld());
    // The second finger slides off Left onto nothing: Left lets go, the gas stays held.
    Input::SetTouch(2, {640, 400}, true);
    Frames(1, 0.25f);
    EXPECT_FALSE(left_->IsHeld());
    EXPECT_TRUE(gas_->IsHeld());
    EXPECT_EQ(log_->steering, 0);
    // Onto Right, then lifted.
    Input::SetTouch(2, {300, 100}, true);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(log_->steering, 1);
    Input::SetTouch(2, {300, 100}, false);
    Frames(1, 0.25f);
    EXPECT_FALSE(right_->IsHeld());
    EXPECT_EQ(log_->throttle, 1);
}

TEST_F(PlayerCarInputTest, AButtonUnderAnotherOrInAHiddenSetIsNotHeld) {
    Object& panel = engine().CreateObject("Panel");
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.size = {1280, 720};
    panel.AddComponent<engine::Button>();
    PointerDownAt(1100, 100);
    Frames(1);
    EXPECT_EQ(log_->throttle, 0);  // the panel takes the pointer

    panel.SetActive(false);
    simple_->SetActive(false);
    Frames(1);
    EXPECT_EQ(log_->throttle, 0);  // the tilt set's pedal is there, but its set is hidden
    tiltSet_->SetActive(true);
    Frames(1);
    EXPECT_EQ(log_->throttle, 1);
}

TEST_F(PlayerCarInputTest, PressAndReleaseHoldAButtonFromAScript) {
    left_->Press();
    Frames(1, 0.25f);
    EXPECT_LT(log_->steering, 0);
    EXPECT_TRUE(left_->IsHeld());
    simple_->SetActive(false);  // hiding the set lets go
    simple_->SetActive(true);
    EXPECT_FALSE(left_->IsHeld());
    brake_->Press();
    brake_->Release();
    EXPECT_FALSE(brake_->IsHeld());
}

TEST_F(PlayerCarInputTest, TheTiltSetSteersByTheMousePositionAcrossTheWindow) {
    simple_->SetActive(false);
    tiltSet_->SetActive(true);
    tilt_->sensitivity = 1;
    tilt_->deadZone = 0.2f;
    struct Case {
        float x, steering;
    };
    // 1280 wide: the centre is 640, the edges 0 and 1280; the dead zone is 128 pixels each way,
    // and the steering starts from 0 at its edge: 960 is 0.5 of the way out, (0.5 - 0.2) / 0.8.
    const Case cases[] = {{640, 0},      {700, 0},       {768, 0},  {1280, 1}, {0, -1},
                          {960, 0.375f}, {320, -0.375f}, {2000, 1}, {-50, -1}};
    for (const Case& c : cases) {
        Input::SetMousePosition({c.x, 360});
        Frames(1);
        EXPECT_NEAR(log_->steering, c.steering, 1e-5) << c.x;
    }
    tilt_->sensitivity = 2;
    Input::SetMousePosition({960, 360});
    Frames(1);
    EXPECT_NEAR(log_->steering, 0.75f, 1e-5);
    Input::SetMousePosition({1200, 360});
    Frames(1);
    EXPECT_NEAR(log_->steering, 1, 1e-5);  // limited to full lock
}

TEST_F(PlayerCarInputTest, AReportedDeviceTiltSteersInsteadOfTheMouse) {
    simple_->SetActive(false);
    tiltSet_->SetActive(true);
    tilt_->sensitivity = 1;
    tilt_->deadZone = 0.2f;
    Input::SetMousePosition({1280, 360});  // the mouse alone would steer fully right
    Input::SetAxis(game::TiltControl::kTiltAxis, -0.6f);
    Frames(1);
    EXPECT_NEAR(log_->steering, -0.5f, 1e-5);  // (0.6 - 0.2) / 0.8, to the left
    Frames(1);  // no tilt reported this frame: the mouse steers again
    EXPECT_NEAR(log_->steering, 1, 1e-5);
}

TEST_F(PlayerCarInputTest, KeysOverrideTheTiltAndAHiddenTiltSetDoesNotSteer) {
    tiltSet_->SetActive(true);
    Input::SetMousePosition({1280, 360});
    Input::SetKey("a", true);
    Frames(1, 0.1f);
    EXPECT_LT(log_->steering, 0);
    Input::SetKey("a", false);
    Frames(1);
    EXPECT_FLOAT_EQ(log_->steering, 1);
    tiltSet_->SetActive(false);
    Frames(1, 0.1f);
    EXPECT_LT(log_->steering, 1);  // back towards straight at steerSpeed
}

TEST_F(PlayerCarInputTest, WithoutAVehicleControllerItWarnsOnceAndDrivesNothing) {
    Object& lone = Staged("Lone");
    lone.AddComponent<PlayerCarInput>();
    lone.SetActive(true);
    Frames(3);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("/Lone"), std::string::npos);
}

}  // namespace

// The controller path from SDL's events on: what a pad does reaches the car as the keys do.
TEST_F(PlayerCarInputTest, AGameControllerDrivesAsTheKeysDo) {
    engine::SdlGamepads pads;  // not opened: the events are made here, as SDL would send them
    auto send = [&](Uint32 type, int control, int value) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_CONTROLLERAXISMOTION) {
            e.caxis.which = 3;
            e.caxis.axis = static_cast<Uint8>(control);
            e.caxis.value = static_cast<Sint16>(value);
        } else {
            e.cbutton.which = 3;
            e.cbutton.button = static_cast<Uint8>(control);
        }
        EXPECT_TRUE(pads.Handle(&e));
    };
    struct Case {
        const char* what;
        Uint32 type;
        int control;
        int value;
        float steering, throttle, footBrake, handBrake;
    };
    const float half =
        (0.5f - engine::SdlGamepads::kDeadZone) / (1 - engine::SdlGamepads::kDeadZone);
    const Case cases[] = {
        {"stick right", SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767, 1, 0, 0, 0},
        {"stick half left", SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, -16384, -half, 0,
         0, 0},
        {"stick in the dead zone", SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 3000, 0, 0,
         0, 0},
        {"right trigger", SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 0, 1,
         0, 0},
        {"left trigger", SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0, 0, -1,
         0},
        {"A", SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        send(c.type, c.control, c.value);
        pads.FeedAxes();
        Frames(1);
        EXPECT_NEAR(log_->steering, c.steering, 1e-4) << c.what;
        EXPECT_NEAR(log_->throttle, c.throttle, 1e-4) << c.what;
        EXPECT_NEAR(log_->footBrake, c.footBrake, 1e-4) << c.what;
        EXPECT_EQ(log_->handBrake, c.handBrake) << c.what;
        // Back to rest; a let-go stick returns the wheel to straight at steerSpeed.
        if (c.type == SDL_CONTROLLERAXISMOTION) {
            send(c.type, c.control, 0);
        } else {
            send(SDL_CONTROLLERBUTTONUP, c.control, 0);
        }
        Frames(1, 1.0f);
        EXPECT_EQ(log_->steering, 0) << c.what;
    }

    // A pad pulled out mid-press lets go of what it held.
    send(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 0);
    Frames(1);
    EXPECT_EQ(log_->handBrake, 1);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    pads.Handle(&removed);
    Frames(1);
    EXPECT_EQ(log_->handBrake, 0);
}
