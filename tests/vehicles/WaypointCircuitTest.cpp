#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/EngineFixture.h"
#include "vehicles/WaypointCircuit.h"

using namespace engine;
using vehicles::WaypointCircuit;

namespace {

constexpr float kPi = 3.14159265f;

class WaypointCircuitTest : public testing_support::EngineFixture {
protected:
    // Waypoints as children, in order.
    WaypointCircuit& Circuit(const std::vector<glm::vec3>& points, bool smooth = true) {
        Object& route = Staged("Route");
        WaypointCircuit& c = route.AddComponent<WaypointCircuit>();
        c.smoothRoute = smooth;
        for (std::size_t i = 0; i < points.size(); ++i) {
            engine().CreateObject(std::to_string(i + 1), &route).transform().SetPosition(points[i]);
        }
        route.SetActive(true);
        return c;
    }
    static std::vector<glm::vec3> Ring(int count, float radius) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < count; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
            points.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
        }
        return points;
    }
};

TEST_F(WaypointCircuitTest, ASmoothRingIsRoundAndAsLongAsItsCircle) {
    WaypointCircuit& c = Circuit(Ring(12, 50));
    EXPECT_NEAR(c.Length(), 2 * kPi * 50, 0.005f * 2 * kPi * 50);
    for (int i = 0; i < 100; ++i) {
        const vehicles::RoutePoint p = c.GetRoutePoint(c.Length() * static_cast<float>(i) / 100);
        EXPECT_NEAR(glm::length(p.position), 50, 0.3f) << i;
        EXPECT_NEAR(glm::length(p.direction), 1, 1e-4f);
        EXPECT_NEAR(glm::dot(p.direction, glm::normalize(p.position)), 0, 0.03f) << i;
    }
}

TEST_F(WaypointCircuitTest, TheRoutePassesEveryWaypointAndWrapsAround) {
    const std::vector<glm::vec3> square = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        WaypointCircuit& c = Circuit(square, smooth);
        EXPECT_EQ(c.WaypointCount(), 4);
        if (!smooth) {
            EXPECT_NEAR(c.Length(), 80, 1e-3f);
        }
        EXPECT_LT(glm::length(c.GetRoutePosition(0) - square[0]), 1e-4f);
        for (const glm::vec3& w : square) {
            int hint = 0;
            float offset = 1;
            const float d = c.NearestDistance(w, hint, &offset);
            EXPECT_LT(offset, 0.05f);
            EXPECT_LT(glm::length(c.GetRoutePosition(d) - w), 0.05f);
        }
        const float L = c.Length();
        for (float d : {3.0f, 17.5f, 41.0f}) {
            EXPECT_LT(glm::length(c.GetRoutePosition(d + L) - c.GetRoutePosition(d)), 1e-3f);
            EXPECT_LT(glm::length(c.GetRoutePosition(d - L) - c.GetRoutePosition(d)), 1e-3f);
        }
        // Leaves the first waypoint towards the second.
        EXPECT_GT(c.GetRoutePoint(0.5f).direction.z, 0.5f);
        engine().DestroyImmediate(c.object());
    }
}

TEST_F(WaypointCircuitTest, DistancesWrapAnyNumberOfLapsEitherWay) {
    WaypointCircuit& c = Circuit(Ring(12, 50));
    const float L = c.Length();
    for (const float d : {0.0f, 12.5f, 150.0f, L - 0.5f}) {
        const vehicles::RoutePoint here = c.GetRoutePoint(d);
        for (const int laps : {-3, -2, -1, 1, 2, 7}) {
            const vehicles::RoutePoint there = c.GetRoutePoint(d + static_cast<float>(laps) * L);
            EXPECT_LT(glm::length(there.position - here.position), 0.01f) << d << " " << laps;
            EXPECT_GT(glm::dot(there.direction, here.direction), 0.9999f) << d << " " << laps;
        }
    }
}

// A route that doubles back on itself, and points near it, inside its bends and far away.
TEST_F(WaypointCircuitTest, NearestDistanceFindsTheNearestPointOfTheWholeRoute) {
    WaypointCircuit& c = Circuit({{0, 0, 0},
                                  {40, 0, 5},
                                  {42, 3, 30},
                                  {5, 0, 28},
                                  {3, 0, 12},
                                  {30, 0, 14},
                                  {28, -2, 60},
                                  {-20, 0, 55}});
    const float L = c.Length();
    std::vector<glm::vec3> along;
    for (float d = 0; d < L; d += 0.1f) {
        along.push_back(c.GetRoutePosition(d));
    }
    for (float x = -60; x <= 100; x += 7.5f) {
        for (float z = -40; z <= 110; x > 90 ? z += 50 : z += 6.5f) {
            const glm::vec3 p(x, x * 0.1f, z);
            float nearest = INFINITY;
            for (const glm::vec3& q : along) {
                nearest = std::min(nearest, glm::length(p - q));
            }
            int hint = -1;
            float offset = -1;
            const float d = c.NearestDistance(p, hint, &offset);
            EXPECT_NEAR(offset, nearest, 0.05f) << x << "," << z;  // the samples cut bends
            EXPECT_NEAR(glm::length(c.GetRoutePosition(d) - p), nearest, 0.1f) << x << "," << z;
        }
    }
}

TEST_F(WaypointCircuitTest, AnExplicitListSetsTheOrder) {
    WaypointCircuit& c = Circuit({{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}}, false);
    const auto& kids = c.object().children();
    c.waypoints = {kids[0].get(), kids[3].get(), kids[2].get(), kids[1].get()};
    c.CachePositionsAndDistances();
    EXPECT_GT(c.GetRoutePoint(1).direction.x, 0.99f);  // now towards (20, 0, 0) first
}

TEST_F(WaypointCircuitTest, MovedWaypointsAreReadAgainNextFrame) {
    WaypointCircuit& c = Circuit(Ring(8, 20));
    const float before = c.Length();
    const auto version = c.version();
    for (const auto& w : c.object().children()) {
        w->transform().SetPosition(w->transform().position() * 2.0f);
    }
    Frames(1);
    EXPECT_NE(c.version(), version);
    EXPECT_NEAR(c.Length(), 2 * before, 0.01f * before);
}

TEST_F(WaypointCircuitTest, NearestDistanceFromAHintFollowsAMovingPoint) {
    WaypointCircuit& c = Circuit(Ring(12, 50));
    int hint = 0;
    float reached = c.NearestDistance(c.GetRoutePosition(0), hint);
    for (float d = 0.5f; d < c.Length() + 30; d += 0.5f) {
        const glm::vec3 off = c.GetRoutePosition(d) * 1.02f;  // a metre outside the ring
        reached = c.NearestDistanceFrom(off, hint);
        ASSERT_NEAR(reached, std::fmod(d, c.Length()), 0.2f) << d;
    }
}

TEST_F(WaypointCircuitTest, TooFewWaypointsSayWhereOnce) {
    WaypointCircuit& c = Circuit({{5, 0, 5}});
    EXPECT_EQ(c.Length(), 0.0f);
    EXPECT_EQ(c.GetRoutePosition(12), glm::vec3(5, 0, 5));
    Frames(3);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("/Route"), std::string::npos);
}

}  // namespace
