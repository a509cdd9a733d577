/*
 * Checks that drivers and waypoint trackers, stepped in batches each physics step, keep the rules
 * of components that step on their own. A tracker moves its target along the circuit, the driver
 * on the same car steers at that target and calls Move on its vehicle, and a component's own
 * OnPhysicsStep comes after; the tests pin this order. Recorder plays the vehicle and keeps the
 * inputs, so steps are counted by counting moves. Other tests have drivers join and leave, even in
 * the middle of a pass, and fail without stopping the rest. The last test recomputes the trackers'
 * results from the circuit's lookups.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/CarAIControl.h"
#include "game/world/CarAIControlBatch.h"
#include "support/EngineFixture.h"
#include "vehicles/VehicleController.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"
#include "vehicles/WaypointProgressTrackerBatch.h"

using namespace engine;
using game::CarAIControl;
using game::CarAIControlBatch;
using vehicles::WaypointCircuit;
using vehicles::WaypointProgressTracker;
using vehicles::WaypointProgressTrackerBatch;

namespace {

constexpr float kPi = 3.14159265f;

// Records the inputs it is given, and what the driver's fields and the target's pose read when
// they arrive; it may throw, or call back, on a move.
class Recorder : public ComponentOf<Recorder>, public vehicles::VehicleController {
public:
    struct Move {
        float steering, throttle, footBrake, handBrake;
    };
    float speed = 0;
    std::vector<Move> moves;
    bool throwOnMove = false;
    std::function<void()> onMove;

    float CurrentSpeed() const override { return speed; }
    int CurrentGear() const override { return 0; }
    float MaxSpeed() const override { return 100; }
    void SetMaxSpeed(float) override {}
    void Move(float steering, float throttle, float footBrake, float handBrake) override {
        // Throws before anything is recorded, so a failed move leaves no entry.
        if (throwOnMove) {
            throw std::runtime_error("gearbox jammed");
        }
        moves.push_back({steering, throttle, footBrake, handBrake});
        // Called after the move is stored, so the hook's own step is already counted when it
        // disables or destroys other drivers.
        if (onMove) {
            onMove();
        }
    }
};

// A component's own physics step on the vehicle: what it reads of the driver and the vehicle's
// held inputs in the same step.
class StepWatcher : public ComponentOf<StepWatcher> {
public:
    Ref<CarAIControl> driver;
    Ref<Recorder> vehicle;
    std::vector<std::size_t> movesSeen;
    std::vector<float> steerSeen;
    // The number of moves tells whether the driver has already acted in this step, and steer
    // whether its field was written by then.
    void OnPhysicsStep() override {
        movesSeen.push_back(vehicle->moves.size());
        steerSeen.push_back(driver->steer);
    }
};

class CarAIControlBatchTest : public testing_support::EngineFixture {
protected:
    // A driver on a kinematic body with a target `ahead` metres in front of it, under it.
    CarAIControl& Driver(const std::string& name, glm::vec3 at = {0, 0, 0}, float ahead = 30) {
        Object& o = Staged(name);
        o.transform().SetPosition(at);
        o.AddComponent<Recorder>();
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        CarAIControl& ai = o.AddComponent<CarAIControl>();
        // The target is a child of the car, so it keeps its place ahead however the car is moved
        // or turned.
        Object& target = engine().CreateObject("Target", &o);
        target.transform().SetLocalPosition({0, 0, ahead});
        ai.SetTarget(&target);
        ai.SetDriving(true);
        o.SetActive(true);
        // This frame can already leave a move on the record, which is why tests clear moves before
        // they count.
        Frames(1);  // started
        return ai;
    }
    // The car must still have its Recorder: the pointer is followed unchecked.
    static Recorder& Vehicle(CarAIControl& ai) { return *ai.object().GetComponent<Recorder>(); }
    CarAIControlBatch& Drivers() { return engine().PhysicsBatchOf<CarAIControlBatch>(); }
    WaypointProgressTrackerBatch& Trackers() {
        return engine().PhysicsBatchOf<WaypointProgressTrackerBatch>();
    }
    // A ring of waypoints of the given radius.
    WaypointCircuit& Ring(float radius, int count = 16) {
        Object& route = Staged("Route");
        WaypointCircuit& c = route.AddComponent<WaypointCircuit>();
        for (int i = 0; i < count; ++i) {
            // Point 0 lies at +z and the ring runs towards +x: with 16 points, point 4 has a =
            // pi/2 and sits at (radius, 0, 0).
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
            engine()
                .CreateObject(std::to_string(i), &route)
                .transform()
                .SetPosition({radius * std::sin(a), 0, radius * std::cos(a)});
        }
        // The circuit is activated only after its waypoints are in place as children.
        route.SetActive(true);
        return c;
    }
};

TEST_F(CarAIControlBatchTest, DriversStepWhileEnabledAndLeaveWhenDisabledOrDestroyed) {
    CarAIControl& a = Driver("A");
    CarAIControl& b = Driver("B", {10, 0, 0});
    EXPECT_EQ(Drivers().size(), 2u);
    Vehicle(a).moves.clear();
    Vehicle(b).moves.clear();
    Frames(1);
    EXPECT_EQ(Vehicle(a).moves.size(), 1u);
    EXPECT_EQ(Vehicle(b).moves.size(), 1u);

    a.SetEnabled(false);
    // The driver leaves the batch at once, without waiting for a frame.
    EXPECT_EQ(Drivers().size(), 1u);
    Frames(2);
    EXPECT_EQ(Vehicle(a).moves.size(), 1u);  // no steps while disabled
    // B had 1 move and kept driving for the two frames A sat out.
    EXPECT_EQ(Vehicle(b).moves.size(), 3u);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Vehicle(a).moves.size(), 2u);

    a.object().SetActive(false);  // its object deactivated: disabled too
    Frames(1);
    EXPECT_EQ(Vehicle(a).moves.size(), 2u);
    a.object().SetActive(true);
    Frames(1);
    EXPECT_EQ(Vehicle(a).moves.size(), 3u);

    engine().DestroyImmediate(b.object());
    EXPECT_EQ(Drivers().size(), 1u);
    Frames(2);  // the destroyed one's slot is gone, nothing reads it (ASan would say)
    // A had 3 moves and gets one in each of the two frames, so B's going neither skips nor repeats
    // its step.
    EXPECT_EQ(Vehicle(a).moves.size(), 5u);
    // A deferred destroy, unlike the immediate one above, so the size is read only after frames
    // have run.
    engine().Destroy(a);  // the component alone, at the end of the frame
    Frames(2);
    EXPECT_EQ(Drivers().size(), 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CarAIControlBatchTest, ADriverDisabledOrDestroyedByAnotherVehiclesMoveSkipsThatStep) {
    CarAIControl& a = Driver("A");
    CarAIControl& b = Driver("B", {10, 0, 0});
    CarAIControl& c = Driver("C", {20, 0, 0});
    // Taken now because the hook destroys C's driver, after which Vehicle(c) may not be called.
    // The Recorder is a separate component and outlives the driver.
    Recorder& vehicleB = Vehicle(b);
    Recorder& vehicleC = Vehicle(c);
    Vehicle(a).moves.clear();
    vehicleB.moves.clear();
    vehicleC.moves.clear();
    // A's move disables B and destroys C's driver, in the same pass.
    Vehicle(a).onMove = [&] {
        // A was made first and moves first, so B and C are still waiting for their turn when this
        // runs. The pass must look at them again before stepping them, or B would move while
        // disabled and C's destroyed driver would be read.
        b.SetEnabled(false);
        engine().DestroyImmediate(c);
        Vehicle(a).onMove = nullptr;
    };
    Frames(1);
    EXPECT_TRUE(vehicleB.moves.empty());
    EXPECT_TRUE(vehicleC.moves.empty());
    EXPECT_EQ(Drivers().size(), 1u);
    Frames(1);
    EXPECT_TRUE(vehicleB.moves.empty());
    EXPECT_TRUE(vehicleC.moves.empty());
    EXPECT_EQ(Vehicle(a).moves.size(), 2u);
}

TEST_F(CarAIControlBatchTest, WithoutATargetADriverBrakesAndARetargetTakesTheNextStep) {
    CarAIControl& ai = Driver("A");
    Object& ahead = engine().CreateObject("Far");
    ahead.transform().SetPosition({-50, 0, 0});  // to the left
    Object* own = ai.m_Target.Get();
    // The driver is left with an empty target reference while it is still set to drive, so the
    // braking comes from the missing target alone.
    engine().DestroyImmediate(*own);
    Vehicle(ai).moves.clear();
    Frames(1);
    ASSERT_EQ(Vehicle(ai).moves.size(), 1u);
    EXPECT_EQ(Vehicle(ai).moves[0].footBrake, -1);
    EXPECT_EQ(Vehicle(ai).moves[0].handBrake, 1);
    EXPECT_EQ(Vehicle(ai).moves[0].throttle, 0);

    ai.m_Target = &ahead;  // a plain field write: no structure change
    Frames(1);
    ASSERT_EQ(Vehicle(ai).moves.size(), 2u);
    // The target is straight to the left of a car facing +z, so the steering is at its full -1.
    EXPECT_EQ(Vehicle(ai).moves[1].steering, -1);  // hard left towards it
    EXPECT_EQ(Vehicle(ai).moves[1].handBrake, 0);
    // delta is the target's position less the car's, and the car stands at the origin.
    EXPECT_NEAR(ai.delta.x, -50, 1e-4f);
}

TEST_F(CarAIControlBatchTest, AnEmptyControllerOrAThrowingVehicleIsLoggedAndTheOthersDrive) {
    CarAIControl& a = Driver("A");
    CarAIControl& b = Driver("B", {10, 0, 0});
    CarAIControl& c = Driver("C", {20, 0, 0});
    // The driver stays in the batch with an empty vehicle reference, so its step fails. Vehicle(a)
    // must not be called after this.
    engine().DestroyImmediate(*a.object().GetComponent<Recorder>());
    Vehicle(b).throwOnMove = true;
    Vehicle(c).moves.clear();
    Frames(1);
    EXPECT_EQ(Vehicle(c).moves.size(), 1u);
    const std::vector<std::string> errors = Errors();
    // One failing frame gives one error for each broken driver, in the order of the drivers, and C
    // between them and the end still moves.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("CarAIControl on /A: OnPhysicsStep failed: empty reference"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("CarAIControl on /B: OnPhysicsStep failed: gearbox jammed"),
              std::string::npos)
        << errors[1];
}

TEST_F(CarAIControlBatchTest, TheDriversInputsAreInBeforeTheVehiclesOwnStep) {
    CarAIControl& ai = Driver("A");
    ai.m_Target->transform().SetLocalPosition({10, 0, 10});  // to the right
    StepWatcher& watcher = ai.object().AddComponent<StepWatcher>();
    watcher.driver = &ai;
    watcher.vehicle = &Vehicle(ai);
    Frames(1);  // the watcher starts
    Vehicle(ai).moves.clear();
    // Zeroed so that a value near 1 in the watcher can only have been written in the step under
    // test.
    ai.steer = 0;
    Frames(1);
    ASSERT_EQ(watcher.movesSeen.size(), 1u);
    EXPECT_EQ(watcher.movesSeen[0], 1u);        // this step's move came first
    EXPECT_GT(watcher.steerSeen[0], 0.9f);      // and the driver's field with it
    EXPECT_EQ(watcher.steerSeen[0], ai.steer);  // the very value
}

TEST_F(CarAIControlBatchTest, DriversOfTheKeptSceneAndTheActiveOneBothDrive) {
    CarAIControl& kept = Driver("Kept");
    // Moves the car out of the active scene into the kept one, so the batch has to serve drivers
    // of two scenes in one pass.
    engine().DontDestroyOnLoad(kept.object());
    CarAIControl& here = Driver("Here", {10, 0, 0});
    Vehicle(kept).moves.clear();
    Vehicle(here).moves.clear();
    Frames(1);
    EXPECT_EQ(Vehicle(kept).moves.size(), 1u);
    EXPECT_EQ(Vehicle(here).moves.size(), 1u);
}

TEST_F(CarAIControlBatchTest, EachDriverSteersAtWhereItsTrackerPutTheTargetThisStep) {
    WaypointCircuit& route = Ring(60);
    Object& car = Staged("Car");
    car.transform().SetPosition(route.GetRoutePosition(0));
    car.AddComponent<Recorder>();
    Rigidbody& rb = car.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    auto& tracker = car.AddComponent<WaypointProgressTracker>();
    tracker.circuit = &route;
    CarAIControl& ai = car.AddComponent<CarAIControl>();
    car.SetActive(true);
    Frames(1);
    // The tracker has no target of its own until it has started, so the driver can be given it
    // only after the first frame.
    ai.SetTarget(tracker.target);
    for (float d = 1; d < 40; d += 1) {
        car.transform().SetPosition(route.GetRoutePosition(d));
        Frames(1);
        // The target's world pose after the tracker's step, as the driver saw it this step.
        const glm::vec3 seen = tracker.target->transform().position() - car.transform().position();
        // A driver stepped before its tracker would hold the offset to the target's earlier place.
        EXPECT_NEAR(glm::length(ai.delta - seen), 0, 1e-4f) << d;
    }
}

TEST_F(CarAIControlBatchTest, ATrackerWithoutACircuitLeavesItsTargetAndFollowsOneSetLater) {
    Object& car = Staged("Car");
    car.transform().SetPosition({5, 0, 60});
    auto& tracker = car.AddComponent<WaypointProgressTracker>();
    car.SetActive(true);
    Frames(3);
    ASSERT_TRUE(tracker.target);
    // With no circuit the tracker still makes a target, but leaves it at the car's own position
    // and counts no progress.
    EXPECT_EQ(tracker.target->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(tracker.progressDistance, 0);
    WaypointCircuit& route = Ring(60);
    tracker.SetCircuit(&route);
    Frames(1);
    EXPECT_GT(glm::length(tracker.target->transform().localPosition()), 5);
    tracker.SetEnabled(false);
    EXPECT_EQ(Trackers().size(), 0u);
    // Kept in the car's space: the target still travels with the car while the tracker is off, but
    // its place relative to the car must not change.
    const glm::vec3 held = tracker.target->transform().localPosition();
    car.transform().SetPosition(route.GetRoutePosition(30));
    Frames(2);
    EXPECT_EQ(tracker.target->transform().localPosition(), held);
    tracker.SetEnabled(true);
    Frames(1);
    EXPECT_NE(tracker.target->transform().localPosition(), held);
    EXPECT_TRUE(Errors().empty());
}

// The tracker's every step against its rules written plainly on the circuit's own lookups: the
// vehicle's route distance, the progress (wrapped across the start line, backing up included),
// whole laps, the speed, and the target's pose ahead, for a target under the vehicle, one
// elsewhere and a vehicle under another object.
TEST_F(CarAIControlBatchTest, EveryTrackerStepFollowsItsRules) {
    WaypointCircuit& route = Ring(80, 24);
    const float length = route.Length();
    // A fixed seed, so a failing step number comes up again at the same place.
    std::mt19937 random(99);
    auto uniform = [&random](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    Object& holder = Staged("Holder");
    holder.SetActive(true);
    struct Car {
        Object* object;
        WaypointProgressTracker* tracker;
        Object* target;
        float along;
        double progress;
        float routeDistance;
        glm::vec3 last;
    };
    std::vector<Car> cars;
    for (int k = 0; k < 3; ++k) {
        Object& o = Staged("Car" + std::to_string(k), k == 2 ? &holder : nullptr);
        const float along = 40.0f * static_cast<float>(k);
        o.transform().SetPosition(route.GetRoutePosition(along));
        auto& t = o.AddComponent<WaypointProgressTracker>();
        t.circuit = &route;
        Object* target = nullptr;
        // Car 1 has a target set beforehand that is no child of it, car 2 sits under the holder,
        // and car 0 has neither.
        if (k == 1) {
            target = &engine().CreateObject("Free");
            t.target = target;
        }
        o.SetActive(true);
        cars.push_back({&o, &t, target, along, 0, 0, o.transform().position()});
    }
    Frames(1);
    for (Car& c : cars) {
        // Cars 0 and 2 get their target from the tracker, which exists only after the first frame.
        if (!c.target) {
            c.target = c.tracker->target.Get();
        }
        int hint = 0;
        // The start for the expected values: progress begins at 0 wherever the car stands, so car
        // 2, placed 80 along, has 0 and not 80.
        c.routeDistance = route.NearestDistance(c.last, hint);
    }
    const float dt = engine().time().fixedDeltaTime;
    int backed = 0, crossed = 0;
    for (int step = 0; step < 600; ++step) {
        for (Car& c : cars) {
            // The mean is 1 a step, so 600 steps take a car about 600 along a ring of about 500,
            // enough to pass the start line.
            const float move = uniform(-0.5f, 2.5f);  // now and then backing up
            c.along += move;
            backed += move < 0;
            // Puts the car up to 1 off the route in x and z, so its route distance has to be
            // searched for and is not simply along.
            const glm::vec3 side(uniform(-1, 1), 0, uniform(-1, 1));
            c.object->transform().SetPosition(route.GetRoutePosition(c.along) + side);
        }
        Frames(1);
        for (Car& c : cars) {
            SCOPED_TRACE(testing::Message() << c.object->name() << " step " << step);
            const glm::vec3 p = c.object->transform().position();
            // A fresh hint for each lookup, so the expected distance carries nothing over from the
            // step before.
            int hint = 0;
            const float now = route.NearestDistance(p, hint);
            // A jump of more than half the route means the start line was crossed. On a route of
            // 500, going from 499 to 1 gives -498, corrected to 2; backing from 1 to 499 gives
            // 498, corrected to -2.
            double delta = now - c.routeDistance;
            if (delta < -0.5 * length) {
                delta += length;
                ++crossed;
            } else if (delta > 0.5 * length) {
                delta -= length;
            }
            c.routeDistance = now;
            c.progress += delta;
            // The straight-line speed since the last step, sideways shifts included, not the
            // change in route distance.
            const double speed = glm::length(glm::dvec3(p) - glm::dvec3(c.last)) / dt;
            c.last = p;
            // The tolerance grows with the distance, as rounding adds up: 0.001 at the start and
            // about 0.6 after 600.
            EXPECT_NEAR(c.tracker->progressDistance, c.progress, 1e-3 * (1 + std::abs(c.progress)));
            // Backing up from the start makes the progress negative and the floor -1, which still
            // counts as 0 laps.
            EXPECT_EQ(c.tracker->lapCount,
                      std::max(0, static_cast<int>(std::floor(c.progress / length))));
            // The target runs 10 ahead plus half the speed: at a speed of 20 it is 20 further
            // along the route than the car.
            const vehicles::RoutePoint ahead =
                route.GetRoutePoint(static_cast<float>(now + 10 + 0.5 * speed));
            const Transform& t = c.target->transform();
            EXPECT_NEAR(glm::length(t.position() - ahead.position), 0, 2e-3f);
            EXPECT_GT(glm::dot(t.forward(), ahead.direction), 0.99999f);
            const glm::quat expected = math::LookRotation(ahead.direction);
            // A quaternion and its negative are the same turn, so only the size of the dot product
            // matters.
            EXPECT_GT(std::abs(glm::dot(t.rotation(), expected)), 0.99999f);
        }
    }
    // One move in six on average goes backwards, about 300 of the 1800, so this shows that backing
    // up was really tried.
    EXPECT_GT(backed, 50);
    EXPECT_GE(crossed, 3);  // each car crossed the start line at least once
}

}  // namespace
