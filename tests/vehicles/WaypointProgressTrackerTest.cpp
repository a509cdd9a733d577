/*
 * Checks how a progress tracker places its target ahead of a car on a closed ring route. The
 * fixture builds the ring before each test, and the tests then place a car by route distance, run
 * frames and read the target back. Leads are measured along the route rather than in a straight
 * line, by projecting both positions onto the circuit and wrapping at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

using namespace engine;
using vehicles::WaypointCircuit;
using vehicles::WaypointProgressTracker;

namespace {

constexpr float kPi = 3.14159265f;

class WaypointProgressTrackerTest : public testing_support::EngineFixture {
protected:
    WaypointProgressTrackerTest() {
        Object& route = Staged("Route");
        circuit = &route.AddComponent<WaypointCircuit>();
        // Twelve points 30 degrees apart on a 40 m circle, starting on +z and turning towards +x:
        // i = 3 gives (40, 0, 0).
        for (int i = 0; i < 12; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 12;
            engine()
                .CreateObject(std::to_string(i), &route)
                .transform()
                .SetPosition({40 * std::sin(a), 0, 40 * std::cos(a)});
        }
        route.SetActive(true);
    }
    // Where on the route a point is.
    float On(const glm::vec3& p) {
        // A fresh hint for each lookup keeps one result from depending on the point looked up
        // before.
        int hint = 0;
        return circuit->NearestDistance(p, hint);
    }
    // Route metres from one point forward to the other, wrapped past the lap end: on a 250 m
    // route, 245 to 5 gives -240 + 250 = 10. A target slightly behind therefore reads as almost a
    // full lap and fails the checks.
    float Ahead(const glm::vec3& from, const glm::vec3& to) {
        float d = On(to) - On(from);
        return d < 0 ? d + circuit->Length() : d;
    }
    WaypointCircuit* circuit = nullptr;
};

TEST_F(WaypointProgressTrackerTest, ACircuitSetAfterSpawningIsFollowedFromTheFirstFrame) {
    Object& prefab = engine().activeScene().CreateTemplate("Car");
    prefab.AddComponent<WaypointProgressTracker>();
    Object& car =
        engine().Instantiate(prefab, circuit->GetRoutePosition(30), glm::quat(1, 0, 0, 0));
    auto& tracker = *car.GetComponent<WaypointProgressTracker>();
    tracker.circuit = circuit;  // as a route does right after spawning
    Frames(1);
    ASSERT_TRUE(tracker.target);
    EXPECT_EQ(tracker.target->parent(), &car);
    EXPECT_EQ(tracker.target->name(), "Target");
    EXPECT_NEAR(Ahead(car.transform().position(), tracker.target->transform().position()), 10,
                0.1f);
}

TEST_F(WaypointProgressTrackerTest, TheTargetLooksAlongTheRouteWithItsRightToTheRoutesRight) {
    Object& car = Staged("Car");
    auto& tracker = car.AddComponent<WaypointProgressTracker>();
    tracker.circuit = circuit;
    car.SetActive(true);
    for (float d : {0.0f, 40.0f, 100.0f, 200.0f}) {
        car.transform().SetPosition(circuit->GetRoutePosition(d));
        // The car jumps 40 to 100 m between cases, so progress is reset after placing it and
        // before the frame that is checked.
        tracker.Reset();
        Frames(1);
        const Transform& t = tracker.target->transform();
        const glm::vec3 along = circuit->GetRoutePoint(d + 10).direction;
        EXPECT_GT(glm::dot(t.forward(), along), 0.9999f) << d;
        // Up cross forward gives right here: at the ring's start, forward is about +x and the
        // result about -z.
        EXPECT_GT(glm::dot(t.right(), glm::normalize(glm::cross(glm::vec3(0, 1, 0), along))),
                  0.9999f)
            << d;
        // The ring runs clockwise seen from above, so its right is towards the centre.
        EXPECT_LT(glm::dot(t.right(), t.position()), 0) << d;
    }
}

TEST_F(WaypointProgressTrackerTest, TheTargetLeadsFurtherAtSpeedAndLapsAreCounted) {
    Object& car = Staged("Car");
    car.transform().SetPosition(circuit->GetRoutePosition(0));
    Object& mark = engine().CreateObject("Mark", &car);
    auto& tracker = car.AddComponent<WaypointProgressTracker>();
    tracker.circuit = circuit;
    tracker.target = &mark;
    car.SetActive(true);
    Frames(1);
    EXPECT_NEAR(Ahead(car.transform().position(), mark.transform().position()), 10, 0.1f);
    // 10 m/s along the route: 0.2 m per step.
    float d = 0;
    // Running 20 m past one full length crosses the lap end once, while progressDistance is
    // expected to keep growing instead of wrapping.
    while (d < circuit->Length() + 20) {
        d += 0.2f;
        car.transform().SetPosition(circuit->GetRoutePosition(d));
        Frames(1);
    }
    EXPECT_NEAR(Ahead(car.transform().position(), mark.transform().position()), 15, 0.2f);
    EXPECT_EQ(tracker.lapCount, 1);
    EXPECT_NEAR(tracker.progressDistance, d, 0.5f);
    EXPECT_EQ(mark.parent(), &car);  // a given target is used, none is made
    EXPECT_EQ(car.children().size(), 1u);
}

}  // namespace
