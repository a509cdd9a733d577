#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Model.h"
#include "engine/ui/ColorTween.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteWidget.h"
#include "game/ads/AdsManager.h"
#include "game/ads/FakeAds.h"
#include "game/drive/FakeVehicle.h"
#include "game/world/BoardingWalk.h"
#include "game/world/CabInput.h"
#include "game/world/CabLevers.h"
#include "game/world/CabStateLight.h"
#include "game/world/CarAIControl.h"
#include "game/world/Train.h"
#include "game/world/TrainDoors.h"
#include "game/world/VehicleWheels.h"
#include "game/world/WorldFixture.h"

using namespace engine;
using game::BoardingWalk;
using game::CabLevers;
using game::CarAIControl;
using game::Train;
using game::TrainDoors;
using game::VehicleWheels;

namespace {

std::shared_ptr<Sprite> Image(const std::string& name) {
    return std::make_shared<Sprite>(name, 1, 1, std::vector<std::uint8_t>(4, 255));
}

// The cab with its widgets, and the train: an AI driver beside a vehicle controller.
class TrainTest : public testing_support::WorldFixture {
protected:
    TrainTest() {
        Object& trainObject = Staged("Metro");
        vehicle = &trainObject.AddComponent<testing_support::FakeVehicle>();
        driver = &trainObject.AddComponent<CarAIControl>();
        driver->SetEnabled(false);  // the flags are what matters here, not the driving
        driver->canDrive = true;    // as the scene gave them
        driver->handBrake = false;
        trainObject.SetActive(true);

        Object& ui = engine().CreateObject("Cab");
        Object& o = Staged("Controls", &ui);
        cab = &o.AddComponent<Train>();
        cab->accelerationSprite = Widget(ui, "Accel");
        cab->accelSpriteOn = accelOn;
        cab->accelSpriteOff = accelOff;
        cab->breakSprite = Widget(ui, "Brake");
        cab->breakSpriteOn = brakeOn;
        cab->breakSpriteOff = brakeOff;
        cab->speedlabel = engine().CreateObject("Speed", &ui).AddComponent<Label>();
        cab->timeLabel = engine().CreateObject("Time", &ui).AddComponent<Label>();
        cab->carAI = driver;
        cab->car.Reset(vehicle);
        cab->beepSound = Clip("Beep");
        cab->leverSound = Clip("Lever");
        cab->doorOpenSound = Clip("DoorOpen");
        cab->doorCloseSound = Clip("DoorClose");
        Object& door = engine().CreateObject("Door", &ui);
        cab->doorButton = door.AddComponent<SpriteWidget>();
        cab->doorButton->sprite = doorOn;
        cab->doorOnSprite = doorOn;
        cab->doorOffSprite = doorOff;
        tween = &door.AddComponent<ColorTween>();
        tween->from = glm::vec4(1, 1, 1, 1);
        tween->to = glm::vec4(1, 0, 0, 1);
        tween->style = TweenStyle::PingPong;
        tween->SetEnabled(false);
        cab->doorButtonTween = tween;
        o.SetActive(true);
        Frames(1, 0);  // the cab takes the drive controller
    }
    // A shipped train model under /Metro/Model, staged inactive: add the components, then
    // activate it. Null when the model does not load.
    Object* StagedModel(const std::string& name) {
        auto model = engine::Model::Load(name);
        if (!model) {
            return nullptr;
        }
        Object& look = Staged("Model", engine().Find("/Metro"));
        model->Instantiate(engine().activeScene(), look);
        return &look;
    }
    SpriteWidget& Widget(Object& parent, const std::string& name) {
        return engine().CreateObject(name, &parent).AddComponent<SpriteWidget>();
    }
    void Flags(bool canDrive, bool handBrake) {
        driver->canDrive = canDrive;
        driver->handBrake = handBrake;
    }
    void ExpectFlags(bool canDrive, bool handBrake) {
        EXPECT_EQ(driver->canDrive, canDrive);
        EXPECT_EQ(driver->handBrake, handBrake);
    }

    std::shared_ptr<Sprite> accelOn = Image("AccelOn"), accelOff = Image("AccelOff");
    std::shared_ptr<Sprite> brakeOn = Image("BrakeOn"), brakeOff = Image("BrakeOff");
    std::shared_ptr<Sprite> doorOn = Image("DoorOn"), doorOff = Image("DoorOff");
    testing_support::FakeVehicle* vehicle = nullptr;
    CarAIControl* driver = nullptr;
    Train* cab = nullptr;
    ColorTween* tween = nullptr;
};

TEST_F(TrainTest, StartsWithTheBrakeOnTheDoorsClosedAndTheScreenAwake) {
    EXPECT_FALSE(cab->isAccel);
    EXPECT_TRUE(cab->isBreak);
    EXPECT_FALSE(cab->isDoorOpen);
    EXPECT_EQ(Train::Instance.Get(), cab);
    EXPECT_EQ(cab->GS.Get(), game);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    ExpectFlags(true, false);  // nothing written before the first lever or door press
}

TEST_F(TrainTest, DoorsDoNothingAtAnySpeedButExactlyZero) {
    for (float speed : {0.001f, 0.5f, 40.0f}) {
        game->carSpeed = speed;
        cab->ToggleDoors();
        EXPECT_FALSE(cab->isDoorOpen) << speed;
        EXPECT_EQ(cab->doorButton->sprite, doorOn) << speed;
        EXPECT_FALSE(tween->enabled()) << speed;
        EXPECT_TRUE(Played().empty()) << speed;
    }
    game->carSpeed = 0;
    Flags(false, true);  // held, as a train standing at a platform is
    cab->ToggleDoors();
    EXPECT_TRUE(cab->isDoorOpen);
    EXPECT_EQ(cab->doorButton->sprite, doorOff);
    EXPECT_TRUE(tween->enabled());
    EXPECT_EQ(Played(), std::vector<std::string>{"DoorOpen"});
    game->carSpeed = 3;
    cab->ToggleDoors();  // moving again: the open doors stay open
    EXPECT_TRUE(cab->isDoorOpen);
    EXPECT_TRUE(Played().empty());
}

TEST_F(TrainTest, FirstLeverPressWritesBothFlags) {
    Flags(false, false);
    cab->Acceleration();
    ExpectFlags(true, true);  // can-drive on, hand brake still on
    EXPECT_EQ(cab->accelerationSprite->sprite, accelOn);
    cab->Break();
    ExpectFlags(true, false);
    EXPECT_EQ(cab->breakSprite->sprite, brakeOff);
    cab->Acceleration();
    cab->Break();
    ExpectFlags(false, true);
    EXPECT_EQ(cab->accelerationSprite->sprite, accelOff);
    EXPECT_EQ(cab->breakSprite->sprite, brakeOn);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Lever", "Lever", "Lever", "Lever"}));
}

// Open doors hold the levers back until they close, so doors that opened as the train pulled
// away would ride off open with the levers dead: at 0 with can-drive on and no hand brake the
// doors stay shut.
TEST_F(TrainTest, DoorsStayShutWhileTheDriverIsSetToPullAway) {
    game->carSpeed = 0;
    Flags(true, false);
    cab->ToggleDoors();
    EXPECT_FALSE(cab->isDoorOpen);
    EXPECT_TRUE(Played().empty());
    for (const auto& [canDrive, handBrake] : {std::pair{true, true}, std::pair{false, false}}) {
        Flags(canDrive, handBrake);
        cab->ToggleDoors();
        EXPECT_TRUE(cab->isDoorOpen) << canDrive << handBrake;
        ExpectFlags(canDrive, handBrake);
        Flags(true, false);  // closing is never refused at a standstill
        cab->ToggleDoors();
        EXPECT_FALSE(cab->isDoorOpen);
        EXPECT_EQ(Played(), (std::vector<std::string>{"DoorOpen", "DoorClose"}));
        Flags(true, false);
    }
}

TEST_F(TrainTest, LeversWhileTheDoorsAreOpenWaitForTheDoorsToClose) {
    Flags(true, true);
    cab->ToggleDoors();
    ExpectFlags(true, true);  // opening is not a brake
    cab->Acceleration();
    cab->Acceleration();
    cab->Acceleration();
    cab->Break();
    EXPECT_TRUE(cab->isAccel);
    EXPECT_FALSE(cab->isBreak);
    EXPECT_EQ(cab->accelerationSprite->sprite, accelOn);
    EXPECT_EQ(cab->breakSprite->sprite, brakeOff);
    ExpectFlags(true, true);
    Flags(false, true);  // whatever the driver holds now stays until the doors close
    cab->Acceleration();
    ExpectFlags(false, true);
    cab->ToggleDoors();
    EXPECT_FALSE(cab->isDoorOpen);
    ExpectFlags(false, false);  // both lever states handed over at once
    EXPECT_EQ(Played(), (std::vector<std::string>{"DoorOpen", "Lever", "Lever", "Lever", "Lever",
                                                  "Lever", "DoorClose"}));
}

TEST_F(TrainTest, ClosingResetsTheDoorTweenToItsStartAndDisablesIt) {
    Flags(false, true);  // held, as a train standing at a platform is
    cab->ToggleDoors();
    Frames(5, 0.25f);  // past the far end: the ping-pong now runs back
    EXPECT_FLOAT_EQ(tween->factor(), 0.75f);
    cab->ToggleDoors();
    EXPECT_EQ(cab->doorButton->sprite, doorOn);
    EXPECT_FALSE(tween->enabled());
    EXPECT_FLOAT_EQ(tween->factor(), 0);
    EXPECT_EQ(cab->doorButton->color, tween->from);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(tween->factor(), 0);  // stays at the starting colour
    cab->ToggleDoors();
    EXPECT_TRUE(tween->enabled());
    Frames(1, 0.25f);
    EXPECT_GT(tween->factor(), 0);
}

TEST_F(TrainTest, SpeedLabelShowsTwiceTheTruncatedSpeed) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float speed;
        const char* shown;
    } cases[] = {{10.9f, "20"}, {0.99f, "0"},  {1.0f, "2"},
                 {0.9f, "0"},   {37.0f, "74"}, {std::nanf(""), "0"},
                 {inf, "0"},    {-inf, "0"},   {5e9f, "2147483647"}};
    for (const auto& c : cases) {
        vehicle->speed = c.speed;
        Frames(1, 0.25f);
        EXPECT_EQ(cab->speedlabel->text, c.shown) << c.speed;
    }
}

TEST_F(TrainTest, TimeLabelShowsHoursMinutesSecondsOfTheDay) {
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {{3725.4, "01:02:05"},
                 {59.9996, "00:01:00"},  // less than half a millisecond short rounds up
                 {59.9994, "00:00:59"},
                 {25 * 3600.0, "01:00:00"},
                 {0, "00:00:00"}};
    for (const auto& c : cases) {
        engine().time().timeSinceLevelLoad = c.seconds;
        Frames(1, 0);
        EXPECT_EQ(cab->timeLabel->text, c.shown) << c.seconds;
    }
}

TEST_F(TrainTest, TimeLabelStandsStillWhileTheGameIsPaused) {
    engine().time().timeSinceLevelLoad = 0;
    engine().time().timeScale = 0;
    Frames(8, 0.5f);
    EXPECT_EQ(cab->timeLabel->text, "00:00:00");
    engine().time().timeScale = 1;
    Frames(4, 0.5f);
    EXPECT_EQ(cab->timeLabel->text, "00:00:02");
}

TEST_F(TrainTest, BeepPlaysTheBeep) {
    cab->Beep();
    EXPECT_EQ(Played(), std::vector<std::string>{"Beep"});
}

TEST_F(TrainTest, AdvertButtonAsksForAPacedInterstitialOnlyWhenThereIsAFacade) {
    game::AdsManager::ResetForTests();
    cab->ShowBanner();  // no facade: nothing happens
    EXPECT_TRUE(Errors().empty());

    Object& ads = Staged("Ads");
    ads.AddComponent<game::AdsManager>().useLogging = true;
    ads.SetActive(true);
    auto& backend = engine().CreateObject("Backend").AddComponent<testing_support::FakeAds>();
    backend.InitAds();
    cab->ShowBanner();
    cab->ShowBanner();  // paced: the gate is closed for the next minute
    EXPECT_EQ(backend.interstitialRequests, 1);
    EXPECT_TRUE(engine::Log::Contains("AdsManager ShowInterstitial!"));
    EXPECT_FALSE(engine::Log::Contains("AdsManager ShowInterstitial! Instant!"));
    game::AdsManager::ResetForTests();
}

}  // namespace

// The shipped train model under the train, its doors and wheels moved as the cab and the speed
// say.
TEST_F(TrainTest, ModelDoorsSlideOpenWithTheCabAndShutWhenItCloses) {
    Object* look = StagedModel("train_red_arrow");
    ASSERT_TRUE(look);
    Object& train = *engine().Find("/Metro");
    TrainDoors& doors = train.AddComponent<TrainDoors>();
    doors.train = cab;
    look->SetActive(true);
    Frames(1);
    Object* left = engine().Find("/Metro/Model/Body/DoorLeft1");
    Object* right = engine().Find("/Metro/Model/Body/DoorRight4");
    ASSERT_TRUE(left && right);
    const glm::vec3 leftShut = left->transform().localPosition();
    const glm::vec3 rightShut = right->transform().localPosition();
    Frames(30);
    EXPECT_EQ(left->transform().localPosition(), leftShut) << "nothing moves while shut";

    game->carSpeed = 0;
    Flags(false, true);  // held, as a train standing at a platform is
    cab->ToggleDoors();
    Frames(60);  // more than the slide takes
    EXPECT_NEAR(left->transform().localPosition().z - leftShut.z, doors.slideDistance, 1e-4);
    EXPECT_NEAR(right->transform().localPosition().z - rightShut.z, doors.slideDistance, 1e-4);
    EXPECT_EQ(left->transform().localPosition().x, leftShut.x);

    cab->ToggleDoors();
    Frames(60);
    EXPECT_NEAR(glm::distance(left->transform().localPosition(), leftShut), 0, 1e-4);
    EXPECT_NEAR(glm::distance(right->transform().localPosition(), rightShut), 0, 1e-4);
}

// A button's light names a state it cannot watch: one warning naming the object and the word,
// and the button stays as it was drawn.
TEST_F(TrainTest, ACabStateLightWatchingNoKnownStateIsOneWarning) {
    Object& button = Staged("Throttle");
    SpriteWidget& face = button.AddComponent<SpriteWidget>();
    auto& light = button.AddComponent<game::CabStateLight>();
    light.train = cab;
    light.state = "throttle";
    button.SetActive(true);
    cab->Acceleration();
    Frames(2);
    ASSERT_EQ(Warnings().size(), 1u) << testing::PrintToString(Warnings());
    EXPECT_NE(Warnings()[0].find("/Throttle"), std::string::npos) << Warnings()[0];
    EXPECT_NE(Warnings()[0].find("\"throttle\""), std::string::npos) << Warnings()[0];
    EXPECT_EQ(face.color, glm::vec4(1, 1, 1, 1));
}

// The shipped cab's levers lean back while off and forward while on, each with its own lever.
TEST_F(TrainTest, ModelLeversLeanForwardWhileTheirLeverIsOn) {
    Object* look = StagedModel("train_gold_comet");
    ASSERT_TRUE(look);
    Object& train = *engine().Find("/Metro");
    CabLevers& levers = train.AddComponent<CabLevers>();
    levers.train = cab;
    look->SetActive(true);
    Object* power = engine().Find("/Metro/Model/Body/Cab/PowerLever");
    Object* brake = engine().Find("/Metro/Model/Body/Cab/BrakeLever");
    ASSERT_TRUE(power && brake);
    // How far forward (along the train) the top of a lever leans, in its parent's frame.
    auto lean = [](const Object* lever) {
        return (lever->transform().localRotation() * glm::vec3(0, 1, 0)).z;
    };
    Frames(1);
    const float back = lean(power);
    EXPECT_LT(back, -0.1f) << "power off: back";
    EXPECT_GT(lean(brake), 0.1f) << "the brake is on when the scene opens";

    cab->Acceleration();
    Frames(1, 0.05f);
    EXPECT_GT(lean(power), back + 0.05f) << "on its way forward";
    EXPECT_LT(lean(power), 0.1f) << "a throw takes a moment, not a frame";
    cab->Break();
    Frames(20, 0.05f);
    EXPECT_GT(lean(power), 0.1f);
    EXPECT_LT(lean(brake), -0.1f);
    EXPECT_FLOAT_EQ(levers.powerAmount(), 1);
    EXPECT_FLOAT_EQ(levers.brakeAmount(), 0);
    // Only about the lever's own cross axis: no sideways lean.
    EXPECT_NEAR((power->transform().localRotation() * glm::vec3(0, 1, 0)).x, 0, 1e-5);
}

TEST_F(TrainTest, ModelWheelsTurnWithTheSpeedAndStandStillAtRest) {
    Object* look = StagedModel("train_blue_line");
    ASSERT_TRUE(look);
    Object& train = *engine().Find("/Metro");
    VehicleWheels& wheels = train.AddComponent<VehicleWheels>();
    wheels.steerFrontWheels = false;
    look->SetActive(true);
    Frames(1);
    Object* wheel = engine().Find("/Metro/Model/BogieFront/WheelFL");
    ASSERT_TRUE(wheel);
    const glm::quat rest = wheel->transform().localRotation();
    vehicle->speed = 0;
    Frames(10);
    EXPECT_NEAR(glm::dot(wheel->transform().localRotation(), rest), 1, 1e-5);

    // 10 mph for 0.2 s is 0.894 m: 142 degrees round a wheel of 0.36 m.
    vehicle->speed = 10;
    Frames(10, 0.02f);
    const glm::quat turned = wheel->transform().localRotation();
    const float degrees =
        glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(turned, rest)))));
    EXPECT_NEAR(degrees, 142.3f, 1.0f);
    // About the axle (x): the wheel's forward axis turns in the y-z plane only.
    const glm::vec3 axle = (turned * glm::inverse(rest)) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(axle.x, 1, 1e-4);
}

// A passenger taken while the doors are open: a walker heads for the nearest door and vanishes
// there; one taken with the doors shut (a fuel can's respawn, a scene reset) walks nowhere.
TEST_F(TrainTest, TakenPassengerWalksToTheNearestDoorAndVanishes) {
    auto model = engine::Model::Load("train_red_arrow");
    ASSERT_TRUE(model);
    Object& train = *engine().Find("/Metro");
    model->Instantiate(engine().activeScene(), train);
    Object& spot = Staged("Spot");
    Object& item = engine().CreateObject("Passenger", &spot);
    // Beside the train's right side, level with its second door.
    const glm::vec3 door2 = engine().Find("/Metro/Body/DoorRight2")->transform().position();
    item.transform().SetPosition({door2.x + 4, 1.1f, door2.z + 0.5f});
    Object& walker = engine().CreateObject("Walker", &spot);
    auto person = engine::Model::Load("person_a");
    ASSERT_TRUE(person);
    person->Instantiate(engine().activeScene(), walker);
    Object* leg = engine().Find("/Spot/Walker/Body/LegLeft");
    Object* arm = engine().Find("/Spot/Walker/Body/ArmLeft");
    ASSERT_TRUE(leg && arm);
    const glm::quat legRest = leg->transform().localRotation();
    BoardingWalk& walk = spot.AddComponent<BoardingWalk>();
    walk.item = item;
    walk.walker = walker;
    walk.train = train;
    walk.cab = cab;
    spot.SetActive(true);
    Frames(1);
    EXPECT_FALSE(walker.activeSelf());

    item.SetActive(false);  // taken with the doors shut: no walk
    Frames(2);
    EXPECT_FALSE(walker.activeSelf());
    item.SetActive(true);
    Frames(1);

    game->carSpeed = 0;
    Flags(false, true);  // held, as a train standing at a platform is
    cab->ToggleDoors();
    item.SetActive(false);
    Frames(1);
    ASSERT_TRUE(walker.activeSelf());
    const float before = glm::distance(walker.transform().position(), door2);
    // The legs swing about the hip while it walks, the arm against its own side's leg: a
    // quarter stride in, each is well off hanging straight.
    float legSwing = 0;
    for (int k = 0; k < 25; ++k) {  // half a second
        Frames(1);
        const glm::quat q = leg->transform().localRotation();
        legSwing = std::max(
            legSwing, glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(q, legRest))))));
        const glm::vec3 foot = q * glm::vec3(0, -1, 0);
        const glm::vec3 hand = arm->transform().localRotation() * glm::vec3(0, -1, 0);
        if (std::abs(foot.z) > 0.1f) {
            EXPECT_LT(foot.z * hand.z, 0) << "an arm swings against its own side's leg";
        }
        EXPECT_NEAR(foot.x, 0, 1e-4) << "forth and back, not sideways";
    }
    EXPECT_GT(legSwing, 20.0f);
    EXPECT_LT(glm::distance(walker.transform().position(), door2), before - 0.5f)
        << "heading for the door beside it";
    EXPECT_NEAR(walker.transform().position().y, 1.1f, 1e-4) << "on the platform's level";
    Frames(150);
    EXPECT_FALSE(walker.activeSelf()) << "gone inside";
    EXPECT_FALSE(walk.walking());
    EXPECT_NEAR(std::abs(glm::dot(leg->transform().localRotation(), legRest)), 1, 1e-5)
        << "standing straight again for the next walk";
}

namespace {

// The pad's triggers and A, and their keys, work the cab as its buttons do, while the drive runs.
TEST_F(TrainTest, TriggersAndKeysWorkTheLeversAndTheDoors) {
    engine::InputSystem input;
    engine().AddSystem(&input);
    engine::Input::Reset();
    cab->object().AddComponent<game::CabInput>();
    game->carSpeed = 0;
    auto tap = [&](const char* key) {
        engine::Input::SetKey(key, true);
        Frames(1, 0.02f);
        engine::Input::SetKey(key, false);
        Frames(1, 0.02f);
    };
    struct Step {
        const char* key;
        bool accel, brake, doors;
    };
    const Step steps[] = {
        {"pad rt", true, true, false}, {"pad lt", true, false, false},
        {"w", false, false, false},    {"down", false, true, false},
        {"pad a", false, true, true},  {"space", false, true, false},
    };
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(cab->isAccel, s.accel) << s.key;
        EXPECT_EQ(cab->isBreak, s.brake) << s.key;
        EXPECT_EQ(cab->isDoorOpen, s.doors) << s.key;
    }
    // A stopped game leaves the keys to the panels.
    engine().time().timeScale = 0;
    tap("pad rt");
    EXPECT_FALSE(cab->isAccel);
    engine().RemoveSystem(&input);
    engine::Input::Reset();
}

}  // namespace
