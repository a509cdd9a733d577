/*
 * Checks the driver one physics step at a time, with a fake vehicle that records each request in
 * place of a real one. A test builds a driver, places its target, sets the fields it is about and
 * calls Step, then compares the recorded input and the driver's own working values with figures
 * worked out by hand. Bodies are kinematic except where real contacts are wanted, so poses stay as
 * set. Later tests repeat the whole step in double precision over random states and compare the
 * fast math helpers with their library forms. Wander noise depends on engine time, so expected
 * noise is computed after the step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/PerlinNoise.h"
#include "engine/core/Random.h"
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
    // One call of Move, with the arguments as they came: a full foot brake is -1, a full hand
    // brake +1.
    struct Input {
        float steering, throttle, footBrake, handBrake;
    };
    // Set by the tests alone: Move does not change it, so throttle has no effect on the speed the
    // driver reads next.
    float speed = 0;
    float top = 100;
    // Grows by one entry for each Move call. Step empties it first, so that its count covers a
    // single frame.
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
        // The vehicle, body and driver are all added while the object is still staged, so each is
        // in place when activation starts them.
        Object& o = Staged(name);
        o.transform().SetPosition(at);
        o.AddComponent<FakeVehicle>();
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        // With gravity off as well, even a dynamic body moves only through velocities a test gives
        // it or through contacts.
        rb.isKinematic = kinematic;
        rb.useGravity = false;
        CarAIControl& ai = o.AddComponent<CarAIControl>();
        o.SetActive(true);
        Frames(1);  // started: its physics steps run from the next frame
        return ai;
    }
    // An unparented target without a body or collider, so it stays where the test puts it and
    // cannot cause contacts.
    Object& Target(glm::vec3 at) {
        Object& t = engine().CreateObject("Target");
        t.transform().SetPosition(at);
        return t;
    }
    // Runs one physics step and returns what the driver fed the vehicle.
    FakeVehicle::Input Step(CarAIControl& ai) {
        // Needs a driver made with a FakeVehicle beside it, as Driver() does.
        FakeVehicle& car = *ai.object().GetComponent<FakeVehicle>();
        car.moves.clear();
        Frames(1);
        // Exactly one request is expected for each step: none would mean that the driver did not
        // run, two that it ran twice. The fallback below keeps a failed check from reading an
        // empty vector.
        EXPECT_EQ(car.moves.size(), 1u);
        return car.moves.empty() ? FakeVehicle::Input{} : car.moves.back();
    }
    static FakeVehicle& Vehicle(CarAIControl& ai) {
        return *ai.object().GetComponent<FakeVehicle>();
    }
    // After Step this is the time of the step just run, so a test that recomputes the driver's
    // noise must call it after the step and not before.
    float Now() { return static_cast<float>(engine().time().time); }
};

TEST_F(CarAIControlTest, TheWantedSpeedFallsAsTheTargetComesClose) {
    // The factor rises from 0 at maxDistance to 1 at the target, and the wanted speed runs from
    // the full top speed down to 5 % of it. At 25 m of 100 the factor is 0.75, and 100 - 0.75 x 95
    // = 28.75. A maxDistance of 0 turns this caution off, even with the target at distance 0.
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
        // SetTarget also switches m_Driving on; assigning m_Target directly does not, which a
        // later test relies on.
        EXPECT_TRUE(ai.m_Driving);
        Step(ai);
        EXPECT_FLOAT_EQ(ai.distanceCautiousFactor, c.factor);
        EXPECT_FLOAT_EQ(ai.cautiousnessRequired, c.factor);
        EXPECT_NEAR(ai.desiredSpeed, c.wanted * 100, 1e-4f);
        // Both objects go at once, so the next case starts with a fresh driver and no leftovers of
        // this one.
        engine().DestroyImmediate(ai.object());
        engine().DestroyImmediate(target);
    }
}

TEST_F(CarAIControlTest, TurningFastAddsCaution) {
    CarAIControl& ai = Driver("Car");
    // At 200 m the distance adds no caution, so whatever is measured comes from the turning alone.
    ai.SetTarget(&Target({0, 0, 200}));
    ai.object().GetComponent<Rigidbody>()->angularVelocity = {0, 5.0f / 6, 0};  // 25 after x30
    Step(ai);
    EXPECT_NEAR(ai.spinningAngle, 25, 1e-4f);
    // 25 of the 50 at which turning demands full caution gives 0.5, and 100 - 0.5 x 95 = 52.5.
    EXPECT_NEAR(ai.cautiousnessRequired, 0.5f, 1e-6f);
    EXPECT_NEAR(ai.desiredSpeed, 52.5f, 1e-4f);
    ai.m_CautiousMaxAngle = 0;  // turning never adds caution then
    Step(ai);
    EXPECT_EQ(ai.cautiousnessRequired, 0.0f);
}

TEST_F(CarAIControlTest, WithoutATargetOrWhenNotDrivingItStandsOnBothBrakes) {
    CarAIControl& ai = Driver("Car");
    // Throttle is allowed, so the braking below can only come from the absent target or from
    // m_Driving.
    ai.canDrive = true;
    // The first round has no target at all. The second has one, but set past SetTarget, so the
    // driver must still stand.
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
    // Without throttle wander the outcome is exact: standing still with 100 wanted gives 100 x
    // 0.04 = 4, clamped to 1.
    ai.m_AccelWanderAmount = 0;
    // The aim point wanders at most 3 m sideways, so it stays between 7 and 13 m to the right and
    // the steering stays positive whatever the noise.
    ai.SetTarget(&Target({10, 0, 200}));  // ahead and a little to the right
    struct Case {
        bool canDrive, handBrake;
        float throttle, footBrake;
    };
    // The two flags act independently: canDrive gates the throttle, while handBrake is passed on
    // as foot brake -1. The vehicle's own hand brake stays at 0 as long as the driver is driving.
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
    // The setters write the same two flags that the cases above set by hand.
    ai.SetDriving(false);
    ai.SetHandbrake(true);
    EXPECT_FALSE(ai.canDrive);
    EXPECT_TRUE(ai.handBrake);
}

TEST_F(CarAIControlTest, ThrottleWanderDepthZeroAndOne) {
    CarAIControl& ai = Driver("Car");
    ai.canDrive = true;
    // Beyond the 100 m caution range, so the wanted speed is the full 100.
    ai.SetTarget(&Target({0, 0, 150}));
    Vehicle(ai).speed = 90;  // 10 short of the wanted 100: 10 x 0.04 = 0.4
    ai.m_AccelWanderAmount = 0;
    EXPECT_FLOAT_EQ(Step(ai).throttle, 0.4f);
    ai.m_AccelWanderAmount = 1;
    const FakeVehicle::Input in = Step(ai);
    // The throttle is scaled by (1 - amount) + noise x amount. An amount of 0 leaves it alone, and
    // an amount of 1 leaves the noise as the whole factor.
    const float noise = PerlinNoise::Perlin(Now() * ai.m_AccelWanderSpeed, ai.m_RandomPerlin);
    EXPECT_FLOAT_EQ(in.throttle, 0.4f * noise);
    EXPECT_EQ(ai.accelBrakeSensitivity, ai.m_AccelSensitivity);
    // Too fast: the brake sensitivity, and a negative throttle the vehicle reads as none.
    Vehicle(ai).speed = 100.5f;
    // Half a unit above the wanted 100, at a brake sensitivity of 1, gives exactly -0.5.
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
    // The noise is mapped from 0..1 to -1..1 and scaled by 3 m, so 0.5 aims straight at the target
    // and 1 aims 3 m along its right axis.
    const float noise = PerlinNoise::Perlin(Now() * ai.m_LateralWanderSpeed, ai.m_RandomPerlin);
    const glm::vec3 expected = glm::vec3(0, 0, 40) + glm::vec3(0, 0, -1) * ((2 * noise - 1) * 3);
    EXPECT_NEAR(glm::length(ai.offsetTargetPos - expected), 0, 1e-4f);
    // The car stands unturned at the origin, so local and world coordinates agree.
    EXPECT_NEAR(glm::length(ai.localTarget - expected), 0, 1e-4f);
    // The right axis points along the line of sight here, so the wander changes the distance to
    // the aim point but not its bearing.
    EXPECT_NEAR(ai.targetAngle, 0, 1e-3f);
}

// A target under the vehicle (as a progress tracker places it) is read from the local poses
// directly: the step must see the world pose the transforms give, to the last bits.
TEST_F(CarAIControlTest, ATargetUnderItsVehicleIsSeenAtTheWorldPoseItsTransformGives) {
    struct Case {
        glm::vec3 scale;
        glm::vec3 turn;  // the vehicle's, Euler degrees
        bool avoiding;   // aims beside the target, as after touching another vehicle
    };
    // A plain turn, then uneven scale with a turn about all three axes, then the avoiding branch.
    // Uneven scale shows whether scale and rotation are applied in the right order.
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
            // Sets the avoidance by hand, as a contact would, with an end far enough ahead to
            // cover the step.
            ai.m_AvoidOtherCarTime = Now() + 10;
            ai.m_AvoidOtherCarSlowdown = 0.5f;
            ai.m_AvoidPathOffset = -3;
        }
        Step(ai);
        // Reading the pose after the step is valid because the kinematic car has not moved and the
        // target hangs from it.
        const glm::vec3 at = target.transform().position();
        const glm::vec3 right = target.transform().right();
        const float noise = PerlinNoise::Perlin(Now() * ai.m_LateralWanderSpeed, ai.m_RandomPerlin);
        const glm::vec3 aim = c.avoiding
                                  ? at + right * ai.m_AvoidPathOffset
                                  : at + right * (2 * noise - 1) * ai.m_LateralWanderDistance;
        // Float rounding grows with the size of the coordinates, so the allowed error grows with
        // the target's distance from the origin.
        const float close = 1e-5f * (1 + glm::length(at));
        EXPECT_NEAR(glm::length(ai.delta - (at - car.position())), 0, close);
        EXPECT_NEAR(glm::length(ai.offsetTargetPos - aim), 0, close);
        EXPECT_NEAR(glm::length(ai.localTarget - car.InverseTransformPoint(aim)), 0, close);
        // The frame after Destroy gives the removal time to take effect before the next case
        // builds its own driver.
        engine().Destroy(ai.object());
        Frames(1);
    }
}

TEST_F(CarAIControlTest, SteeringFollowsTheBearingOfTheAimPoint) {
    CarAIControl& ai = Driver("Car");
    // With no sideways wander the aim point is the target itself, so the bearing follows from its
    // position alone.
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
        // At (30, 0, -5) the bearing is about 99 degrees, and 99 x 0.05 is far above 1, so the
        // steering is clamped to full lock. The target is moved before the step, which reads its
        // new place.
        target.transform().SetPosition(c.at);
        EXPECT_NEAR(Step(ai).steering, c.steer, 1e-4f) << c.at.x << " " << c.at.z;
    }
}

TEST_F(CarAIControlTest, StopsWhenTheTargetIsReachedIfAskedTo) {
    CarAIControl& ai = Driver("Car");
    ai.m_LateralWanderDistance = 0;
    // Near enough to count as reached, so the first step shows that nearness alone does not stop
    // the driver.
    ai.SetTarget(&Target({0, 0, 1.5f}));
    Step(ai);
    EXPECT_TRUE(ai.m_Driving);  // not asked to stop
    ai.m_StopWhenTargetReached = true;
    // The target is checked after the vehicle has been given its input. The step that finds it
    // reached therefore still drives, and only the next one brakes.
    const FakeVehicle::Input last = Step(ai);
    EXPECT_EQ(last.handBrake, 0.0f);  // this step still drives
    EXPECT_FALSE(ai.m_Driving);
    const FakeVehicle::Input standing = Step(ai);
    EXPECT_EQ(standing.footBrake, -1.0f);
    EXPECT_EQ(standing.handBrake, 1.0f);
}

TEST_F(CarAIControlTest, TouchingAnotherAIVehicleSlowsAndStepsAsideForOneSecond) {
    // Another vehicle less than 90 degrees off the nose halves the speed, while one behind leaves
    // it unchanged. The path shifts 3 m away from the other's side: a bearing of -45 degrees gives
    // +3, to the right, and 0 or 180 gives -3.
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
        // Neither driver has a collider, so even in the same spot they do not touch. The contact
        // made by hand below is the only one.
        CarAIControl& other = Driver("Other", c.other);
        Object& target = Target({0, 0, 200});
        ai.SetTarget(&target);
        Step(ai);
        // Taken before the contact, as the undisturbed speed to compare with during and after the
        // avoidance.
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
        // While avoiding, the fixed sideways shift replaces the wander, so the aim point is known
        // exactly. The unturned target's right axis is +x.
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
    // The body is dynamic here, since the contacts must come from the physics. No target is set,
    // and the fake vehicle applies no forces, so the boxes move only by the velocities given below
    // and by collisions.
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
    // The gap to the crate is 6 - 2 - 2 = 2 m, which 5 m/s closes in 0.4 s, well within the 50
    // frames.
    rb.velocity = {0, 0, 5};
    Frames(50);
    // Ends the test if the crate was not pushed, because the missing avoidance checked next would
    // then prove nothing.
    ASSERT_GT(crate.GetComponent<Rigidbody>()->velocity.z, 1.0f);  // they did touch
    EXPECT_EQ(ai.m_AvoidOtherCarTime, 0.0f);
    ai.object().transform().SetPosition({16, 0, 0});
    rb.velocity = {5, 0, 0};
    Frames(30);
    // The wall's face is at x = 19 and the car is 1 m wide to each side, so it can get no further
    // than about 18.
    EXPECT_LT(ai.object().transform().position().x, 18.05f);  // stopped by the wall
    EXPECT_EQ(ai.m_AvoidOtherCarTime, 0.0f);
    EXPECT_FALSE(ai.otherAI);

    CarAIControl& other = Driver("Other", {-16, 0, 0}, false);
    box(other.object());
    Step(ai);
    // The same 2 m gap as with the crate, but now the body in front has a driver of its own.
    ai.object().transform().SetPosition({-16, 0, -6});
    rb.velocity = {0, 0, 5};
    Frames(50);
    EXPECT_EQ(ai.otherAI.Get(), &other);
    EXPECT_GT(ai.m_AvoidOtherCarTime, 0.0f);
    EXPECT_EQ(ai.m_AvoidOtherCarSlowdown, 0.5f);  // it was ahead
    // One collision is reported to both drivers, and each judges the other from its own side, so
    // the slowdowns differ.
    EXPECT_EQ(other.otherAI.Get(), &ai);
    EXPECT_EQ(other.m_AvoidOtherCarSlowdown, 1.0f);  // hit from behind
}

// The driving step against its rules written out plainly in double precision, over a table of
// random states: target ahead, behind, to either side, near and far, under the vehicle (as a
// progress tracker places it) or free; avoiding or wandering; every canDrive and handBrake
// combination; reversing and turning; equal and unequal wander speeds; turned and scaled vehicles.
TEST_F(CarAIControlTest, EveryStepFollowsTheDrivingRules) {
    using glm::dvec3;
    // The fixed seed makes the table of states repeatable, so a failing round number can be run
    // again.
    std::mt19937 random(2718);
    engine::Random::Seed(2718);  // the drivers' wander noise too: every run the same states
    auto uniform = [&random](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto clamp = [](double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); };
    // The tolerance is relative for large values and absolute near zero: an expected 100 may be
    // off by about 0.01, an expected 0 by 0.0001.
    auto expectClose = [](double actual, double expected, const char* what) {
        EXPECT_NEAR(actual, expected, 1e-4 * (1 + std::abs(expected))) << what;
    };
    auto expectCloseVec = [&](const glm::vec3& actual, const dvec3& expected, const char* what) {
        EXPECT_NEAR(glm::length(dvec3(actual) - expected), 0, 1e-4 * (1 + glm::length(expected)))
            << what;
    };
    // One driver serves all the rounds, so each round must set anew every input that it depends
    // on.
    CarAIControl& ai = Driver("Car", {0, 0, 0});
    Transform& car = ai.transform();
    Rigidbody& body = *ai.object().GetComponent<Rigidbody>();
    Object& under = engine().CreateObject("Target", &ai.object());
    Object& free = Target({0, 0, 0});
    int avoided = 0, wandered = 0, reversing = 0, behind = 0, stopped = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        car.SetPosition(glm::vec3(uniform(-500, 500), uniform(-5, 5), uniform(-500, 500)));
        car.SetEulerAngles(glm::vec3(uniform(-8, 8), uniform(-180, 180), uniform(-8, 8)));
        car.SetLocalScale(round % 3 == 0
                              ? glm::vec3(uniform(0.5, 2), uniform(0.5, 2), uniform(0.5, 2))
                              : glm::vec3(1));
        // Near and far, in every direction around the vehicle.
        const double bearing = uniform(-3.14159, 3.14159);
        // Odd rounds place the target near, where caution and the reach threshold matter, and even
        // rounds far away.
        const double reach = round % 2 ? uniform(0.5, 20) : uniform(20, 160);
        const glm::vec3 offset(static_cast<float>(std::sin(bearing) * reach), uniform(-1, 1),
                               static_cast<float>(std::cos(bearing) * reach));
        const glm::vec3 turn(uniform(-5, 5), uniform(-180, 180), 0);
        // Every fourth round uses the free target. TransformPoint puts it at the world point that
        // the same local offset would give the child, so both kinds cover the same spread.
        Object& target = round % 4 == 3 ? free : under;
        if (&target == &under) {
            under.transform().SetLocalPosition(offset);
            under.transform().SetLocalEulerAngles(turn);
        } else {
            free.transform().SetPosition(car.TransformPoint(offset));
            free.transform().SetEulerAngles(turn);
        }
        // Repeated each round because it turns m_Driving back on after a round that ended by
        // reaching its target.
        ai.SetTarget(&target);
        // Four rounds in a row run through the four combinations of canDrive and handBrake.
        ai.canDrive = round % 2 == 0;
        ai.handBrake = (round / 2) % 2 == 0;
        ai.m_StopWhenTargetReached = round % 5 == 0;
        ai.m_ReachTargetThreshold = static_cast<float>(uniform(1, 10));
        // At equal speeds, throttle and sideways wander sample the same noise value; at 0.37 they
        // need a sample each.
        ai.m_AccelWanderSpeed = round % 3 == 1 ? 0.37f : ai.m_LateralWanderSpeed;
        ai.m_AccelWanderAmount = static_cast<float>(uniform(0, 1));
        const bool avoiding = round % 3 == 2;
        // An end time of 0 is already past, so the round wanders even though slowdown and offset
        // are filled in below.
        ai.m_AvoidOtherCarTime = avoiding ? Now() + 10 : 0;
        ai.m_AvoidOtherCarSlowdown = uniform(0, 1) < 0.5 ? 0.5f : 1;
        ai.m_AvoidPathOffset = uniform(0, 1) < 0.5 ? -3.0f : 3.0f;
        Vehicle(ai).speed = static_cast<float>(uniform(-10, 110));
        Vehicle(ai).top = static_cast<float>(uniform(20, 120));
        // The spin reaches about 2 x 30 = 60, beyond the 50 of full caution, so the clamp is
        // exercised too.
        body.angularVelocity = glm::vec3(uniform(-0.3, 0.3), uniform(-2, 2), uniform(-0.3, 0.3));
        const FakeVehicle::Input in = Step(ai);
        const double now = Now();

        // The rules, from the poses of the vehicle (a root) and the target: a child's world pose
        // is its parent's pose applied to its local one.
        const dvec3 p(car.localPosition());
        const glm::dquat q(car.localRotation());
        const dvec3 s(car.localScale());
        const Transform& aimAt = target.transform();
        const bool child = &target == &under;
        const dvec3 at =
            child ? p + q * (s * dvec3(aimAt.localPosition())) : dvec3(aimAt.position());
        // A direction takes only the rotations: scale and position are left out.
        const dvec3 right =
            (child ? q * glm::dquat(aimAt.localRotation()) : glm::dquat(aimAt.rotation())) *
            dvec3(1, 0, 0);
        const double top = Vehicle(ai).top;
        const dvec3 d = at - p;
        const double factor = clamp((glm::length(d) - 100) / (0 - 100.0), 0, 1);
        const double spinning = glm::length(dvec3(body.angularVelocity)) * 30;
        // The stronger of the two cautions wins; they are not added up.
        const double caution = std::max(clamp(spinning / 50, 0, 1), factor);
        // Blends from the top speed to 5 % of it. double(0.05f) widens the float's value, so the
        // expected figure starts from the same rounded constant as float arithmetic.
        double wanted = top + (top * double(0.05f) - top) * clamp(caution, 0, 1);
        dvec3 aim = at;
        if (avoiding) {
            wanted *= ai.m_AvoidOtherCarSlowdown;
            aim += right * double(ai.m_AvoidPathOffset);
        } else {
            const double noise = PerlinNoise::Perlin(
                static_cast<float>(now * ai.m_LateralWanderSpeed), ai.m_RandomPerlin);
            aim += right * ((2 * noise - 1) * 3);
        }
        const double v = Vehicle(ai).speed;
        // Braking reacts 25 times as strongly as accelerating: 10 too slow gives 0.4, while 1 too
        // fast already gives full braking.
        const double sensitivity = wanted < v ? 1 : double(0.04f);
        double accel = ai.canDrive ? clamp((wanted - v) * sensitivity, -1, 1) : 0;
        const double accelNoise =
            PerlinNoise::Perlin(static_cast<float>(now * ai.m_AccelWanderSpeed), ai.m_RandomPerlin);
        accel *= (1 - double(ai.m_AccelWanderAmount)) + accelNoise * ai.m_AccelWanderAmount;
        // Undoes the vehicle's pose in reverse order: position, then rotation, then scale. The
        // conjugate is the inverse because the rotation is a unit quaternion.
        const dvec3 local = (glm::conjugate(q) * (aim - p)) / s;
        // With x as the first argument, 0 means straight ahead and positive means right; a point
        // at x = 1, z = 1 lies at 45 degrees.
        const double angle = std::atan2(local.x, local.z) * 57.29578;
        double steer = clamp(angle * double(0.05f), -1, 1);
        // Rolling backwards, the same wheel angle swings the car the other way, so the steering is
        // mirrored.
        if (v < 0) {
            steer = -steer;
        }

        expectCloseVec(ai.delta, d, "delta");
        expectClose(ai.distanceCautiousFactor, factor, "distanceCautiousFactor");
        expectClose(ai.spinningAngle, spinning, "spinningAngle");
        expectClose(ai.cautiousnessRequired, caution, "cautiousnessRequired");
        expectClose(ai.desiredSpeed, wanted, "desiredSpeed");
        expectCloseVec(ai.offsetTargetPos, aim, "offsetTargetPos");
        // With the speed almost equal to the wanted one, float and double may fall on different
        // sides of the comparison, so the choice is not checked there.
        if (std::abs(wanted - v) > 1e-3) {
            EXPECT_EQ(ai.accelBrakeSensitivity, static_cast<float>(sensitivity));
        }
        expectClose(ai.accel, accel, "accel");
        expectCloseVec(ai.localTarget, local, "localTarget");
        // Straight behind, the bearing is +-180 either way. The bearing may be off by what the
        // local point's own rounding allows: positions some hundred metres out round to tens of
        // micrometres, which turn the bearing of a point half a metre ahead by thousandths of a
        // degree.
        if (std::abs(local.x) > 1e-3 * glm::length(local) || local.z > 0) {
            const double across = std::hypot(local.x, local.z);
            // A position error turns the bearing by about error / horizontal distance radians.
            // Half a metre ahead that is 57.3 x 0.0001 x 1.5 / 0.5, or about 0.017 degrees. The
            // lower bound of 1e-9 avoids dividing by zero.
            const double bearingSlack =
                57.29578 * 1e-4 * (1 + glm::length(local)) / std::max(across, 1e-9);
            // Once the steering is clamped, a small bearing error no longer changes it, so no
            // slack is granted.
            const double steerSlack = std::abs(angle * double(0.05f)) < 1 ? bearingSlack * 0.05 : 0;
            EXPECT_NEAR(ai.targetAngle, angle, 1e-4 * (1 + std::abs(angle)) + bearingSlack)
                << "targetAngle";
            EXPECT_NEAR(ai.steer, steer, 1e-4 * (1 + std::abs(steer)) + steerSlack) << "steer";
            EXPECT_NEAR(in.steering, steer, 1e-4 * (1 + std::abs(steer)) + steerSlack)
                << "steering given";
        }
        EXPECT_EQ(in.steering, ai.steer);
        expectClose(in.throttle, accel, "throttle given");
        EXPECT_EQ(in.footBrake, ai.handBrake ? -1.0f : 0.0f);
        EXPECT_EQ(in.handBrake, 0.0f);
        // Reaching is measured to the aim point in the vehicle's local space, so scale counts: 8 m
        // ahead of a vehicle scaled by 2 is a distance of 4.
        const double reached = glm::length(local);
        if (std::abs(reached - ai.m_ReachTargetThreshold) > 1e-3) {
            EXPECT_EQ(ai.m_Driving,
                      !(ai.m_StopWhenTargetReached && reached < ai.m_ReachTargetThreshold));
        }
        // Each condition adds 0 or 1. The totals guard against a change to the table that would
        // quietly leave a branch untested.
        avoided += avoiding;
        wandered += !avoiding;
        reversing += v < 0;
        behind += local.z < 0;
        stopped += !ai.m_Driving;
    }
    // The table reached every kind of state.
    EXPECT_GT(avoided, 20);
    EXPECT_GT(wandered, 20);
    EXPECT_GT(reversing, 5);
    EXPECT_GT(behind, 20);
    EXPECT_GT(stopped, 0);
}

// The cheap forms the step uses against the library's.
TEST(CarAIControlMath, Atan2AndLookRotationMatchTheirLibraryForms) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (int i = 0; i < 20000; ++i) {
        // Every seventh y and every eleventh x is zero, which covers the axes, and i divisible by
        // 77 gives the origin. Every third x is shrunk a thousandfold to bring angles close to 90
        // degrees.
        const float y = i % 7 == 0 ? 0.0f : coordinate(random);
        const float x = i % 11 == 0 ? 0.0f : coordinate(random) * (i % 3 == 0 ? 1e-3f : 1);
        const float expected = std::atan2(y, x);
        EXPECT_NEAR(math::Atan2(y, x), expected, 4e-7f * (1 + std::abs(expected))) << y << " " << x;
    }
    for (float y : {0.0f, -0.0f}) {
        for (float x : {0.0f, -0.0f, 1.0f, -1.0f}) {
            EXPECT_EQ(math::Atan2(y, x), std::atan2(y, x)) << y << " " << x;
            // EXPECT_EQ takes 0 and -0 as equal, so the sign needs its own check. It matters for
            // atan2, where y = -0 with x = -1 gives -pi and y = +0 gives +pi.
            EXPECT_EQ(std::signbit(math::Atan2(y, x)), std::signbit(std::atan2(y, x)));
        }
    }
    EXPECT_EQ(math::Atan2(1, -INFINITY), std::atan2(1.0f, -INFINITY));
    // NaN compares unequal even to itself, so it can only be tested with isnan.
    EXPECT_TRUE(std::isnan(math::Atan2(NAN, 1)));
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int i = 0; i < 5000; ++i) {
        // Three of four directions have their height cut to a fifth, which makes them mostly
        // level, like a road.
        glm::vec3 f(unit(random), unit(random) * (i % 4 == 0 ? 1 : 0.2f), unit(random));
        if (i % 50 == 0) {
            // Looking almost along the up axis leaves very little to derive the right axis from,
            // so this is where the two forms would drift apart first.
            f = glm::vec3(0, i % 100 == 0 ? 1 : -1, 1e-4f);  // nearly vertical
        }
        // LookRotationUnit is given a direction of length 1, so the vector is normalized before
        // both calls.
        f = glm::normalize(f);
        const glm::quat fast = math::LookRotationUnit(f);
        const glm::quat slow = math::LookRotation(f);
        for (int k = 0; k < 4; ++k) {
            // Comparing component by component also requires the same sign, although q and -q
            // describe the same rotation.
            EXPECT_NEAR(fast[k], slow[k], 2e-6f) << i << " component " << k;
        }
        EXPECT_NEAR(glm::length(math::RightAxis(slow) - slow * glm::vec3(1, 0, 0)), 0, 1e-6f);
    }
}

}  // namespace
