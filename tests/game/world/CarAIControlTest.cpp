#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/PerlinNoise.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/CarAIControl.h"
#include "support/EngineFixture.h"
#include "vehicles/VehicleController.h"

using namespace engine;
using game::CarAIControl;

namespace {

// Records what the driver asks of the vehicle; reports the speed the test sets.
class FakeVehicle : public ComponentOf<FakeVehicle>, public vehicles::VehicleController {
public:
    struct Input {
        float steering, throttle, footBrake, handBrake;
    };
    float speed = 0;
    float top = 100;
    std::vector<Input> moves;

    float CurrentSpeed() const override { return speed; }
    int CurrentGear() const override { return 0; }
    float MaxSpeed() const override { return top; }
    void SetMaxSpeed(float mph) override { top = mph; }
    void Move(float steering, float throttle, float footBrake, float handBrake) override {
        moves.push_back({steering, throttle, footBrake, handBrake});
    }
};

class CarAIControlTest : public testing_support::EngineFixture {
protected:
    // A driver at `at` facing +z on a body that stays put; its target `ahead` metres in front.
    CarAIControl& Driver(const std::string& name, glm::vec3 at = {0, 0, 0}, bool kinematic = true) {
        Object& o = Staged(name);
        o.transform().SetPosition(at);
        o.AddComponent<FakeVehicle>();
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.useGravity = false;
        CarAIControl& ai = o.AddComponent<CarAIControl>();
        o.SetActive(true);
        Frames(1);  // started: its physics steps run from the next frame
        return ai;
    }
    Object& Target(glm::vec3 at) {
        Object& t = engine().CreateObject("Target");
        t.transform().SetPosition(at);
        return t;
    }
    // Runs one physics step and returns what the driver fed the vehicle.
    FakeVehicle::Input Step(CarAIControl& ai) {
        FakeVehicle& car = *ai.object().GetComponent<FakeVehicle>();
        car.moves.clear();
        Frames(1);
        EXPECT_EQ(car.moves.size(), 1u);
        return car.moves.empty() ? FakeVehicle::Input{} : car.moves.back();
    }
    static FakeVehicle& Vehicle(CarAIControl& ai) {
        return *ai.object().GetComponent<FakeVehicle>();
    }
    float Now() { return static_cast<float>(engine().time().time); }
};

TEST_F(CarAIControlTest, TheWantedSpeedFallsAsTheTargetComesClose) {
    struct Case {
        float distance;
        float maxDistance;
        float factor;
        float wanted;  // times the top speed
    };
    for (Case c : {Case{50, 100, 0.5f, 0.525f}, Case{100, 100, 0, 1}, Case{150, 100, 0, 1},
                   Case{0, 100, 1, 0.05f}, Case{25, 100, 0.75f, 0.2875f}, Case{50, 0, 0, 1},
                   Case{0, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, max " << c.maxDistance);
        CarAIControl& ai = Driver("Car");
        ai.m_CautiousMaxDistance = c.maxDistance;
        Object& target = Target({0, 0, c.distance});
        ai.SetTarget(&target);
        EXPECT_TRUE(ai.m_Driving);
        Step(ai);
        EXPECT_FLOAT_EQ(ai.distanceCautiousFactor, c.factor);
        EXPECT_FLOAT_EQ(ai.cautiousnessRequired, c.factor);
        EXPECT_NEAR(ai.desiredSpeed, c.wanted * 100, 1e-4f);
        engine().DestroyImmediate(ai.object());
        engine().DestroyImmediate(target);
    }
}

TEST_F(CarAIControlTest, TurningFastAddsCaution) {
    CarAIControl& ai = Driver("Car");
    ai.SetTarget(&Target({0, 0, 200}));
    ai.object().GetComponent<Rigidbody>()->angularVelocity = {0, 5.0f / 6, 0};  // 25 after x30
    Step(ai);
    EXPECT_NEAR(ai.spinningAngle, 25, 1e-4f);
    EXPECT_NEAR(ai.cautiousnessRequired, 0.5f, 1e-6f);
    EXPECT_NEAR(ai.desiredSpeed, 52.5f, 1e-4f);
    ai.m_CautiousMaxAngle = 0;  // turning never adds caution then
    Step(ai);
    EXPECT_EQ(ai.cautiousnessRequired, 0.0f);
}

TEST_F(CarAIControlTest, WithoutATargetOrWhenNotDrivingItStandsOnBothBrakes) {
    CarAIControl& ai = Driver("Car");
    ai.canDrive = true;
    for (int round = 0; round < 2; ++round) {
        const FakeVehicle::Input in = Step(ai);
        EXPECT_EQ(in.steering, 0.0f);
        EXPECT_EQ(in.throttle, 0.0f);
        EXPECT_EQ(in.footBrake, -1.0f);
        EXPECT_EQ(in.handBrake, 1.0f);
        ai.m_Target = &Target({0, 0, 50});  // a target, but m_Driving still false
    }
}

TEST_F(CarAIControlTest, CanDriveGivesThrottleAndHandBrakeTheFullFootBrake) {
    CarAIControl& ai = Driver("Car");
    ai.m_AccelWanderAmount = 0;
    ai.SetTarget(&Target({10, 0, 200}));  // ahead and a little to the right
    struct Case {
        bool canDrive, handBrake;
        float throttle, footBrake;
    };
    for (Case c : {Case{false, false, 0, 0}, Case{true, false, 1, 0}, Case{false, true, 0, -1},
                   Case{true, true, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.canDrive << c.handBrake);
        ai.canDrive = c.canDrive;
        ai.handBrake = c.handBrake;
        const FakeVehicle::Input in = Step(ai);
        EXPECT_EQ(in.throttle, c.throttle);
        EXPECT_EQ(in.footBrake, c.footBrake);
        EXPECT_EQ(in.handBrake, 0.0f);
        EXPECT_GT(in.steering, 0.0f);  // steering goes on in every case
        EXPECT_EQ(in.steering, ai.steer);
    }
    ai.SetDriving(false);
    ai.SetHandbrake(true);
    EXPECT_FALSE(ai.canDrive);
    EXPECT_TRUE(ai.handBrake);
}

TEST_F(CarAIControlTest, ThrottleWanderDepthZeroAndOne) {
    CarAIControl& ai = Driver("Car");
    ai.canDrive = true;
    ai.SetTarget(&Target({0, 0, 150}));
    Vehicle(ai).speed = 90;  // 10 short of the wanted 100: 10 x 0.04 = 0.4
    ai.m_AccelWanderAmount = 0;
    EXPECT_FLOAT_EQ(Step(ai).throttle, 0.4f);
    ai.m_AccelWanderAmount = 1;
    const FakeVehicle::Input in = Step(ai);
    const float noise = PerlinNoise::Perlin(Now() * ai.m_AccelWanderSpeed, ai.m_RandomPerlin);
    EXPECT_FLOAT_EQ(in.throttle, 0.4f * noise);
    EXPECT_EQ(ai.accelBrakeSensitivity, ai.m_AccelSensitivity);
    // Too fast: the brake sensitivity, and a negative throttle the vehicle reads as none.
    Vehicle(ai).speed = 100.5f;
    ai.m_AccelWanderAmount = 0;
    EXPECT_FLOAT_EQ(Step(ai).throttle, -0.5f);
    EXPECT_EQ(ai.accelBrakeSensitivity, ai.m_BrakeSensitivity);
}

TEST_F(CarAIControlTest, TheAimPointWandersAlongTheTargetsRightAxis) {
    CarAIControl& ai = Driver("Car");
    Object& target = Target({0, 0, 40});
    target.transform().SetEulerAngles({0, 90, 0});  // its right axis is world -z
    ai.SetTarget(&target);
    Step(ai);
    const float noise = PerlinNoise::Perlin(Now() * ai.m_LateralWanderSpeed, ai.m_RandomPerlin);
    const glm::vec3 expected = glm::vec3(0, 0, 40) + glm::vec3(0, 0, -1) * ((2 * noise - 1) * 3);
    EXPECT_NEAR(glm::length(ai.offsetTargetPos - expected), 0, 1e-4f);
    EXPECT_NEAR(glm::length(ai.localTarget - expected), 0, 1e-4f);
    EXPECT_NEAR(ai.targetAngle, 0, 1e-3f);
}

// A target under the vehicle (as a progress tracker places it) is read from the local poses
// directly: the step must see the very world pose the transforms give, bit for bit.
TEST_F(CarAIControlTest, ATargetUnderItsVehicleIsSeenAtTheWorldPoseItsTransformGives) {
    struct Case {
        glm::vec3 scale;
        glm::vec3 turn;  // the vehicle's, Euler degrees
        bool avoiding;   // aims beside the target, as after touching another vehicle
    };
    for (Case c : {Case{{1, 1, 1}, {0, 30, 0}, false}, Case{{1.5f, 0.5f, 2}, {7, -130, 3}, false},
                   Case{{1, 1, 1}, {-4, 75, 2}, true}}) {
        CarAIControl& ai = Driver("Car", {3.25f, 0.5f, -7.75f});
        Transform& car = ai.transform();
        car.SetEulerAngles(c.turn);
        car.SetLocalScale(c.scale);
        Object& target = engine().CreateObject("Target", &ai.object());
        target.transform().SetLocalPosition({1.3f, 0.2f, 17.1f});
        target.transform().SetLocalEulerAngles({0, 21, 0});
        ai.SetTarget(&target);
        if (c.avoiding) {
            ai.m_AvoidOtherCarTime = Now() + 10;
            ai.m_AvoidOtherCarSlowdown = 0.5f;
            ai.m_AvoidPathOffset = -3;
        }
        Step(ai);
        const glm::vec3 at = target.transform().position();
        const glm::vec3 right = target.transform().right();
        const float noise = PerlinNoise::Perlin(Now() * ai.m_LateralWanderSpeed, ai.m_RandomPerlin);
        const glm::vec3 aim = c.avoiding
                                  ? at + right * ai.m_AvoidPathOffset
                                  : at + right * (2 * noise - 1) * ai.m_LateralWanderDistance;
        EXPECT_EQ(ai.delta, at - car.position());
        EXPECT_EQ(ai.offsetTargetPos, aim);
        EXPECT_EQ(ai.localTarget, car.InverseTransformPoint(aim));
        engine().Destroy(ai.object());
        Frames(1);
    }
}

TEST_F(CarAIControlTest, SteeringFollowsTheBearingOfTheAimPoint) {
    CarAIControl& ai = Driver("Car");
    ai.m_LateralWanderDistance = 0;
    Object& target = Target({0, 0, 0});
    ai.SetTarget(&target);
    struct Case {
        glm::vec3 at;
        float steer;
    };
    // 0.05 per degree, clamped: 10 degrees right gives 0.5.
    for (Case c : {Case{{std::tan(glm::radians(10.0f)) * 30, 0, 30}, 0.5f},
                   Case{{-std::tan(glm::radians(10.0f)) * 30, 0, 30}, -0.5f}, Case{{30, 0, -5}, 1},
                   Case{{-30, 0, 0}, -1}, Case{{0, 0, 30}, 0}}) {
        target.transform().SetPosition(c.at);
        EXPECT_NEAR(Step(ai).steering, c.steer, 1e-4f) << c.at.x << " " << c.at.z;
    }
}

TEST_F(CarAIControlTest, StopsWhenTheTargetIsReachedIfAskedTo) {
    CarAIControl& ai = Driver("Car");
    ai.m_LateralWanderDistance = 0;
    ai.SetTarget(&Target({0, 0, 1.5f}));
    Step(ai);
    EXPECT_TRUE(ai.m_Driving);  // not asked to stop
    ai.m_StopWhenTargetReached = true;
    const FakeVehicle::Input last = Step(ai);
    EXPECT_EQ(last.handBrake, 0.0f);  // this step still drives
    EXPECT_FALSE(ai.m_Driving);
    const FakeVehicle::Input standing = Step(ai);
    EXPECT_EQ(standing.footBrake, -1.0f);
    EXPECT_EQ(standing.handBrake, 1.0f);
}

TEST_F(CarAIControlTest, TouchingAnotherAIVehicleSlowsAndStepsAsideForOneSecond) {
    struct Case {
        glm::vec3 other;
        float slowdown;
        float offset;
    };
    // Ahead, behind, ahead to the left, in the same spot (bearing 0 counts as ahead, right).
    for (Case c : {Case{{0, 0, 5}, 0.5f, -3}, Case{{0, 0, -5}, 1, -3}, Case{{-3, 0, 3}, 0.5f, 3},
                   Case{{0, 0, 0}, 0.5f, -3}}) {
        SCOPED_TRACE(testing::Message() << c.other.x << " " << c.other.z);
        CarAIControl& ai = Driver("Car");
        CarAIControl& other = Driver("Other", c.other);
        Object& target = Target({0, 0, 200});
        ai.SetTarget(&target);
        Step(ai);
        const float wanted = ai.desiredSpeed;
        Contact contact;
        contact.rigidbody = other.object().GetComponent<Rigidbody>();
        contact.object = &other.object();
        ai.OnContactStay(contact);
        EXPECT_EQ(ai.otherAI.Get(), &other);
        EXPECT_FLOAT_EQ(ai.m_AvoidOtherCarTime, Now() + 1);
        EXPECT_EQ(ai.m_AvoidOtherCarSlowdown, c.slowdown);
        EXPECT_EQ(ai.m_AvoidPathOffset, c.offset);
        Step(ai);
        EXPECT_FLOAT_EQ(ai.desiredSpeed, wanted * c.slowdown);
        EXPECT_NEAR(glm::length(ai.offsetTargetPos - glm::vec3(c.offset, 0, 200)), 0, 1e-4f);
        Frames(50);  // one second later the avoidance is over
        Step(ai);
        EXPECT_FLOAT_EQ(ai.desiredSpeed, wanted);
        engine().DestroyImmediate(ai.object());
        engine().DestroyImmediate(other.object());
        engine().DestroyImmediate(target);
    }
}

TEST_F(CarAIControlTest, ContactsReachTheDriverOnlyFromOtherAIVehicles) {
    // Three dynamic boxes without gravity; the first runs into a plain body, a wall, then an AI.
    auto box = [](Object& o) { o.AddComponent<BoxCollider>().size = {2, 1, 4}; };
    CarAIControl& ai = Driver("Car", {0, 0, 0}, false);
    box(ai.object());
    Object& crate = Staged("Crate");
    crate.transform().SetPosition({0, 0, 6});
    crate.AddComponent<Rigidbody>().useGravity = false;
    box(crate);
    crate.SetActive(true);
    Object& wall = engine().CreateObject("Wall");
    wall.transform().SetPosition({20, 0, 0});
    box(wall);
    Step(ai);
    Rigidbody& rb = *ai.object().GetComponent<Rigidbody>();
    rb.velocity = {0, 0, 5};
    Frames(50);
    ASSERT_GT(crate.GetComponent<Rigidbody>()->velocity.z, 1.0f);  // they did touch
    EXPECT_EQ(ai.m_AvoidOtherCarTime, 0.0f);
    ai.object().transform().SetPosition({16, 0, 0});
    rb.velocity = {5, 0, 0};
    Frames(30);
    EXPECT_LT(ai.object().transform().position().x, 18.05f);  // stopped by the wall
    EXPECT_EQ(ai.m_AvoidOtherCarTime, 0.0f);
    EXPECT_FALSE(ai.otherAI);

    CarAIControl& other = Driver("Other", {-16, 0, 0}, false);
    box(other.object());
    Step(ai);
    ai.object().transform().SetPosition({-16, 0, -6});
    rb.velocity = {0, 0, 5};
    Frames(50);
    EXPECT_EQ(ai.otherAI.Get(), &other);
    EXPECT_GT(ai.m_AvoidOtherCarTime, 0.0f);
    EXPECT_EQ(ai.m_AvoidOtherCarSlowdown, 0.5f);  // it was ahead
    EXPECT_EQ(other.otherAI.Get(), &ai);
    EXPECT_EQ(other.m_AvoidOtherCarSlowdown, 1.0f);  // hit from behind
}

}  // namespace
