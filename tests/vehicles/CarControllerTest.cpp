/*
 * Drives vehicles over flat ground in a running physics world and checks their speed, gears,
 * reversing, steering and input limits. The fixture lays the ground, and a helper puts a car or
 * train on it and lets it settle. A test then sets the inputs with Move, which stay in force until
 * the next Move, and advances frame by frame at 0.02 s each, so 50 steps are one second. Tests
 * that build one vehicle after another destroy the first before making the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"
#include "vehicles/CarController.h"

using namespace engine;
using vehicles::CarController;

namespace {

// Miles per hour in one metre per second: body velocities are in metres per second, CurrentSpeed
// in miles per hour.
constexpr float kMph = 2.2369363f;

class CarControllerTest : public testing_support::EngineFixture {
protected:
    CarControllerTest() {
        Object& ground = engine().CreateObject("Ground");
        // The box is 1 high, so a centre at -0.5 puts its top at y = 0. Its 3000 m leave 1500 m in
        // each direction from the middle.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {3000, 1, 3000};
    }
    // The preset is set while the object is still inactive, so it is in place when the components
    // wake. The chassis boxes end above the object's origin (car 0.95 - 0.45 = 0.5, train 1.7 - 1
    // = 0.7), which leaves room for the wheels to carry them.
    CarController& Vehicle(bool train = false, float x = 0) {
        Object& o = Staged(train ? "Train" : "Car");
        o.transform().SetPosition({x, 0.1f, 0});
        o.AddComponent<Rigidbody>().mass = 1500;
        BoxCollider& chassis = o.AddComponent<BoxCollider>();
        chassis.center = train ? glm::vec3(0, 1.7f, 0) : glm::vec3(0, 0.95f, 0);
        chassis.size = train ? glm::vec3(2.6f, 2, 14) : glm::vec3(1.8f, 0.9f, 4.2f);
        CarController& car = o.AddComponent<CarController>();
        if (train) {
            car.preset = vehicles::VehiclePreset::Train;
        }
        o.SetActive(true);
        Frames(50);  // settle on the wheels
        return car;
    }
    // Runs physics steps and keeps the lowest and highest speed seen.
    void Steps(CarController& car, int steps, float* lowest = nullptr, float* highest = nullptr) {
        for (int i = 0; i < steps; ++i) {
            Frames(1);
            const float v = car.CurrentSpeed();
            // Speed has no sign, even in reverse. A failure here returns from this helper only,
            // and the calling test goes on.
            ASSERT_GE(v, 0.0f);
            // The extremes are folded into what the caller passed in, so it must start them at
            // values the run can pass: lowest at the top speed, highest at 0.
            if (lowest) {
                *lowest = std::min(*lowest, v);
            }
            if (highest) {
                *highest = std::max(*highest, v);
            }
        }
    }
};

TEST_F(CarControllerTest, StandsOnItsFourWheels) {
    CarController& car = Vehicle();
    EXPECT_EQ(car.WheelsOnGround(), 4);
    EXPECT_EQ(car.CurrentSpeed(), 0.0f);
    EXPECT_EQ(car.CurrentGear(), 0);
    const float y = car.transform().position().y;
    // Two seconds at rest may shift it by no more than a centimetre, so neither sinking nor
    // creeping goes unnoticed.
    Frames(100);
    EXPECT_NEAR(car.transform().position().y, y, 0.01f);
    EXPECT_NEAR(car.transform().position().x, 0.0f, 0.01f);
}

TEST_F(CarControllerTest, FullThrottleReachesTopSpeedAndHoldsItWithinTwoPercent) {
    for (bool train : {false, true}) {
        SCOPED_TRACE(train ? "train" : "car");
        CarController& car = Vehicle(train);
        if (!train) {
            car.SetMaxSpeed(40);
        }
        const float top = car.MaxSpeed();
        car.Move(0, 1, 0, 0);
        int steps = 0;
        // For the car this waits for 39.2 of 40 mph; the cap of 3000 steps, a minute of game time,
        // keeps a vehicle that never gets there from hanging the test.
        while (car.CurrentSpeed() < 0.98f * top && steps < 3000) {
            Steps(car, 1);
            ++steps;
        }
        ASSERT_LT(steps, 3000) << "never reached " << top << " mph";
        // Lowest starts at the top speed and highest at 0, so the 500 steps that follow set both.
        float lowest = top;
        float highest = 0;
        Steps(car, 500, &lowest, &highest);
        EXPECT_GE(lowest, 0.98f * top);
        EXPECT_LE(highest, top);
        engine().DestroyImmediate(car.object());
    }
}

TEST_F(CarControllerTest, WithoutThrottleItSlowsToAStop) {
    CarController& car = Vehicle();
    car.Move(0, 1, 0, 0);
    Steps(car, 250);
    const float cruising = car.CurrentSpeed();
    ASSERT_GT(cruising, 20.0f);
    car.Move(0, 0, 0, 0);
    Steps(car, 1);  // the last step's drive still moves it
    float previous = car.CurrentSpeed();
    int steps = 0;
    while (car.CurrentSpeed() > 0 && steps < 3000) {
        Steps(car, 1);
        // Coasting must not speed it up; the 0.01 allows for small solver noise.
        EXPECT_LE(car.CurrentSpeed(), previous + 0.01f);
        previous = car.CurrentSpeed();
        ++steps;
    }
    EXPECT_LT(steps, 3000);
    // Once stopped it has to read exactly 0 for two more seconds, so a car that creeps off again
    // fails.
    float highest = 0;
    Steps(car, 100, nullptr, &highest);
    EXPECT_EQ(highest, 0.0f);
    EXPECT_EQ(car.CurrentGear(), 0);
}

TEST_F(CarControllerTest, FullFootBrakeStopsItWellBeforeCoastingWould) {
    // Both runs use a new car and the same five seconds of full throttle, so the foot brake is the
    // only difference.
    auto stoppingSteps = [&](float footBrake) {
        CarController& car = Vehicle();
        car.Move(0, 1, 0, 0);
        Steps(car, 250);
        car.Move(0, 0, footBrake, 0);
        int steps = 0;
        while (car.CurrentSpeed() > 0 && steps < 3000) {
            Steps(car, 1);
            ++steps;
        }
        engine().DestroyImmediate(car.object());
        return steps;
    };
    const int braking = stoppingSteps(-1);
    const int coasting = stoppingSteps(0);
    EXPECT_LT(braking, 3000);
    // Coasting needs no check against the cap: a run cut off at 3000 counts too few steps, which
    // only makes this comparison harder to pass.
    EXPECT_LT(braking * 4, coasting);
}

TEST_F(CarControllerTest, HeldBrakeAtAStandReversesAtAQuarterOfTheTopSpeedAndLettingGoStops) {
    CarController& car = Vehicle();
    car.canReverse = true;
    car.SetMaxSpeed(40);
    const float startZ = car.transform().position().z;
    car.Move(0, 0, -1, 0);
    // Five steps are a tenth of a second, too short for the held brake to turn into reverse.
    Steps(car, 5);
    EXPECT_FALSE(car.IsReversing()) << "a short stab of the brake only holds the car";
    float highest = 0;
    Steps(car, 400, nullptr, &highest);
    EXPECT_TRUE(car.IsReversing());
    EXPECT_LT(car.ForwardSpeed(), -3.0f);
    EXPECT_LT(car.transform().position().z, startZ - 10);
    // A quarter of 40 mph is 10, with 0.1 percent to spare.
    EXPECT_LE(highest, 10.0f * 1.001f);
    EXPECT_GT(highest, 9.0f) << "reverse reaches about a quarter of the forward top speed";

    car.Move(0, 0, 0, 0);
    int steps = 0;
    while (car.IsReversing() && steps < 500) {
        Steps(car, 1);
        ++steps;
    }
    EXPECT_LT(steps, 150) << "letting go brakes to a stand";
    Steps(car, 50);
    EXPECT_EQ(car.CurrentSpeed(), 0.0f);
}

TEST_F(CarControllerTest, ThrottleWhileReversingBrakesThenDrivesForward) {
    CarController& car = Vehicle();
    car.canReverse = true;
    car.Move(0, 0, -1, 0);
    Steps(car, 200);
    ASSERT_TRUE(car.IsReversing());
    car.Move(0, 1, 0, 0);
    Steps(car, 200);
    EXPECT_FALSE(car.IsReversing());
    EXPECT_GT(car.ForwardSpeed(), 5.0f);
}

TEST_F(CarControllerTest, TrainsAndCarsWithoutReverseOnlyBrakeAtAStand) {
    for (bool train : {false, true}) {
        SCOPED_TRACE(train ? "train" : "car without reverse");
        CarController& car = Vehicle(train);
        if (train) {
            car.canReverse = true;
            // The flag was set after the vehicle woke, so the preset is applied again to show that
            // it overrides the flag.
            car.ApplyTrainPreset();  // a train never reverses, whatever the scene says
        }
        car.Move(0, 0, -1, 0);
        float highest = 0;
        Steps(car, 300, nullptr, &highest);
        EXPECT_FALSE(car.IsReversing());
        // The brake is held for six seconds, and a single step with any motion would raise this
        // above 0.
        EXPECT_EQ(highest, 0.0f);
        engine().DestroyImmediate(car.object());
    }
}

TEST_F(CarControllerTest, InputsOutsideTheirRangesAreClamped) {
    CarController& car = Vehicle();
    // Steering runs from -1 to 1, the foot brake from -1 (full) to 0 and the hand brake from 0 to
    // 1. So -3 becomes -1, -5 becomes -1 and 2 becomes 1.
    car.Move(-3, -1, -5, 2);
    EXPECT_EQ(car.steerInput, -1.0f);
    EXPECT_EQ(car.throttleInput, 0.0f);  // negative throttle counts as none
    EXPECT_EQ(car.footBrakeInput, -1.0f);
    EXPECT_EQ(car.handBrakeInput, 1.0f);
    // A positive foot brake lies outside its range and ends as 0, not as braking; with all inputs
    // at 0 the car must then stay put.
    car.Move(0, -1, 0.5f, -1);
    EXPECT_EQ(car.footBrakeInput, 0.0f);
    EXPECT_EQ(car.handBrakeInput, 0.0f);
    float highest = 0;
    Steps(car, 100, nullptr, &highest);
    EXPECT_EQ(highest, 0.0f);
}

TEST_F(CarControllerTest, PositiveSteeringTurnsRight) {
    CarController& car = Vehicle();
    car.SetMaxSpeed(20);
    car.Move(1, 0.5f, 0, 0);
    Steps(car, 150);
    // The car starts facing +z with +x on its right, so 0.3 means it has turned by at least about
    // 17 degrees.
    EXPECT_GT(car.transform().forward().x, 0.3f);
    EXPECT_GT(car.transform().position().x, 1.0f);
    EXPECT_GT(car.transform().position().z, 1.0f);
}

TEST_F(CarControllerTest, GearsFollowTheSpeedOverTheTopSpeed) {
    CarController& car = Vehicle();
    car.SetMaxSpeed(100);
    Rigidbody& rb = *car.object().GetComponent<Rigidbody>();
    struct Case {
        float mph;
        int gear;
    };
    // With a top speed of 100 each gear spans 20 mph: 19.9 is still first, 20.1 second, 55 third.
    // Exactly 100 would open a sixth band but stays in fifth, and 0.01 counts as standing.
    for (Case c : {Case{0, 0}, Case{0.01f, 0}, Case{5, 1}, Case{19.9f, 1}, Case{20.1f, 2},
                   Case{55, 3}, Case{99, 5}, Case{100, 5}}) {
        // No frame runs between setting the velocity and reading the gear, so physics cannot alter
        // the speed under test.
        rb.velocity = {0, 0, c.mph / kMph};
        EXPECT_EQ(car.CurrentGear(), c.gear) << c.mph;
    }
}

TEST_F(CarControllerTest, TheTrainPresetIsHeavierSlowerAndSteersGentler) {
    CarController& car = Vehicle();
    CarController& train = Vehicle(true, 20);
    // Both vehicles are built with a mass of 1500, so the difference can only come from the
    // preset.
    EXPECT_GT(train.object().GetComponent<Rigidbody>()->mass, 10 * 1500.0f);
    EXPECT_LT(train.MaxSpeed(), car.MaxSpeed());
    EXPECT_LT(train.MaxSteerAngle(), car.MaxSteerAngle() / 2);
    EXPECT_EQ(train.WheelsOnGround(), 4);
}

TEST_F(CarControllerTest, CopiesOfAVehicleTemplateDriveOnTheirOwn) {
    Object& prefab = engine().activeScene().CreateTemplate("Car");
    prefab.AddComponent<Rigidbody>().mass = 1500;
    BoxCollider& chassis = prefab.AddComponent<BoxCollider>();
    chassis.center = {0, 0.95f, 0};
    chassis.size = {1.8f, 0.9f, 4.2f};
    prefab.AddComponent<CarController>().topSpeed = 20;
    // The first number is w, so this is no rotation and both copies face +z.
    const glm::quat facing(1, 0, 0, 0);
    CarController& a =
        *engine().Instantiate(prefab, {-5, 0.1f, 0}, facing).GetComponent<CarController>();
    CarController& b =
        *engine().Instantiate(prefab, {5, 0.1f, 0}, facing).GetComponent<CarController>();
    Frames(50);
    a.Move(0, 1, 0, 0);
    Steps(a, 200);
    EXPECT_EQ(a.WheelsOnGround(), 4);
    EXPECT_EQ(b.WheelsOnGround(), 4);
    // Only one copy gets throttle. The other must not move at all, which would fail if the copies
    // shared inputs or a body.
    EXPECT_GT(a.CurrentSpeed(), 15.0f);
    EXPECT_EQ(b.CurrentSpeed(), 0.0f);
    EXPECT_NEAR(b.transform().position().z, 0.0f, 0.01f);
}

TEST_F(CarControllerTest, WithoutARigidbodyItSaysSoOnce) {
    Object& o = engine().CreateObject("Bare");
    CarController& car = o.AddComponent<CarController>();
    Frames(5);
    car.Move(0, 1, 0, 0);
    EXPECT_EQ(car.CurrentSpeed(), 0.0f);
    // Five frames and a Move still leave one error, so it is not repeated each frame.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("/Bare"), std::string::npos);
}

}  // namespace
