/*
 * Drives a simulated car once round a closed oval and checks that it finishes the lap, stays near
 * the route and is still moving fast at the end. Route and car are each built completely before
 * they are activated. One target object joins the two halves of the steering: the progress tracker
 * places it along the circuit and the driver aims at it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/CarAIControl.h"
#include "support/EngineFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;

class CarAIControlLapTest : public testing_support::EngineFixture {};

// The whole stack: tracker, driver, wheels and world, on a 12-point oval of about 320 m.
TEST_F(CarAIControlLapTest, AnAIVehicleLapsAClosedCircuitCloseToItsRoute) {
    Random::Seed(5);  // the driver's wander
    Object& ground = engine().CreateObject("Ground");
    // Half the box's height below zero, so the top of the ground lies at y = 0.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    Object& route = Staged("Route");
    auto& circuit = route.AddComponent<vehicles::WaypointCircuit>();
    for (int i = 0; i < 12; ++i) {
        // Point 0 lies at (0, 0, 40) and point 3, a quarter turn on, at (60, 0, 0).
        const float a = 2 * kPi * static_cast<float>(i) / 12;
        engine()
            .CreateObject(std::to_string(i), &route)
            .transform()
            .SetPosition({60 * std::sin(a), 0, 40 * std::cos(a)});
    }
    route.SetActive(true);

    Object& car = Staged("Car");
    const vehicles::RoutePoint start = circuit.GetRoutePoint(0);
    car.transform().SetPositionAndRotation(start.position + glm::vec3(0, 0.05f, 0),
                                           math::LookRotation(start.direction));
    car.AddComponent<Rigidbody>().mass = 1500;
    BoxCollider& body = car.AddComponent<BoxCollider>();
    // The box's underside is at 0.95 - 0.45 = 0.5 above the car's origin, which leaves the wheels
    // room below it.
    body.center = {0, 0.95f, 0};
    body.size = {1.8f, 0.9f, 4.2f};
    car.AddComponent<vehicles::CarController>().topSpeed = 30;
    Object& target = engine().CreateObject("Target", &car);
    auto& tracker = car.AddComponent<vehicles::WaypointProgressTracker>();
    tracker.circuit = &circuit;
    tracker.target = &target;
    tracker.lookAheadDistance = 6;
    auto& ai = car.AddComponent<game::CarAIControl>();
    ai.m_CautiousMaxDistance = 12;
    ai.canDrive = true;
    ai.SetTarget(&target);
    car.SetActive(true);

    int steps = 0;
    float worst = 0;
    int hint = 0;
    circuit.NearestDistance(car.transform().position(), hint);
    // The step limit turns a car that gets stuck into a failed lap count instead of an endless
    // loop.
    while (tracker.lapCount < 1 && steps < 3000) {
        Frames(1);
        ++steps;
        float offset = 0;
        circuit.NearestDistanceFrom(car.transform().position(), hint, &offset);
        worst = std::max(worst, offset);
    }
    EXPECT_EQ(tracker.lapCount, 1) << "after " << steps << " steps";
    EXPECT_LT(worst, 4.0f);  // the aim point wanders up to 3 m to either side
    EXPECT_GT(car.GetComponent<vehicles::CarController>()->CurrentSpeed(), 15.0f);
}

}  // namespace
