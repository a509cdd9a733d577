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

// A vehicle backing up, stopping, and driving on again: the walk from the hint finds the point
// the search of the whole route finds, in either direction and across the start line (where the
// two may name it by 0 and by the route's length). Two segments meeting at a sample can lie at
// the same distance to within rounding, with their nearest points a centimetre apart.
TEST_F(WaypointCircuitTest, NearestDistanceFromAHintFollowsAPointEitherWay) {
    WaypointCircuit& c = Circuit(Ring(12, 50));
    const float L = c.Length();
    struct Leg {
        float step;  // metres along the route per call
        int calls;
    };
    int hint = 0;
    float d = 3;
    c.NearestDistance(c.GetRoutePosition(d), hint);
    for (Leg leg : {Leg{-0.4f, 60}, Leg{0, 5}, Leg{0.3f, 80}, Leg{-1.1f, 40}}) {
        for (int i = 0; i < leg.calls; ++i) {
            d += leg.step;
            const glm::vec3 p = c.GetRoutePosition(d) * 0.99f + glm::vec3(0, 0.3f, 0);
            int whole = -1;
            float wholeOffset = 0;
            float offset = 0;
            const float expected = c.NearestDistance(p, whole, &wholeOffset);
            const float found = c.NearestDistanceFrom(p, hint, &offset);
            const float apart = std::abs(found - expected);
            ASSERT_LT(std::min(apart, L - apart), 0.05f) << d;
            EXPECT_NEAR(offset, wholeOffset, 1e-5f) << d;
        }
    }
    EXPECT_LT(d, 0.0f);  // it backed up across the start line
    EXPECT_NEAR(c.NearestDistanceFrom(c.GetRoutePosition(d), hint), L + d, 0.2f);
}

// A point whose nearest segment is plain to see is found from any hint a few segments either
// side of it, with the same distance, offset and hint to the bit: one behind or on it (found
// without walking), ahead or further behind (walked to), across the start line in both
// directions.
TEST_F(WaypointCircuitTest, NearestDistanceFromNearbyHintsIsTheSameToTheBit) {
    WaypointCircuit& c = Circuit({{0, 0, 0}, {40, 0, 5}, {42, 3, 30}, {5, 0, 28}, {-20, 0, 55}});
    const float L = c.Length();
    int last = 0;
    c.NearestDistance(c.GetRoutePosition(L - 0.01f), last);
    const int m = last + 1;  // the samples
    ASSERT_GT(m, 8);
    for (float d : {0.05f, 0.4f, 3.3f, 17.2f, 41.9f, L * 0.5f, L - 0.6f, L - 0.02f}) {
        // A little to the side of the route, where one segment is nearest.
        const vehicles::RoutePoint on = c.GetRoutePoint(d);
        const glm::vec3 p = on.position + glm::vec3(-on.direction.z, 0.2f, on.direction.x) * 0.3f;
        int nearest = 0;
        c.NearestDistance(p, nearest);
        int hint = nearest;
        float offset = 0;
        const float found = c.NearestDistanceFrom(p, hint, &offset);
        ASSERT_EQ(hint, nearest) << d;
        for (int shift : {-3, -2, -1, 1, 2, 3}) {
            int from = ((nearest + shift) % m + m) % m;
            float fromOffset = 0;
            const float again = c.NearestDistanceFrom(p, from, &fromOffset);
            EXPECT_EQ(again, found) << d << " " << shift;
            EXPECT_EQ(fromOffset, offset) << d << " " << shift;
            EXPECT_EQ(from, nearest) << d << " " << shift;
        }
    }
}

// A point looked up from a hint is the point looked up without one, bit for bit: a little ahead,
// behind, far away and laps away, and from a hint out of range.
TEST_F(WaypointCircuitTest, ARoutePointFromAHintIsTheSamePoint) {
    WaypointCircuit& c = Circuit({{0, 0, 0}, {40, 0, 5}, {42, 3, 30}, {5, 0, 28}, {-20, 0, 55}});
    const float L = c.Length();
    int hint = 0;
    for (float d : {0.0f, 0.7f, 1.9f, 1.2f, 60.0f, 59.0f, 2 * L + 3, -4.0f, L - 0.001f, 10.0f}) {
        const vehicles::RoutePoint plain = c.GetRoutePoint(d);
        const vehicles::RoutePoint hinted = c.GetRoutePoint(d, hint);
        EXPECT_EQ(hinted.position, plain.position) << d;
        EXPECT_EQ(hinted.direction, plain.direction) << d;
    }
    for (int bad : {-5, 1 << 20}) {
        int h = bad;
        EXPECT_EQ(c.GetRoutePoint(7, h).position, c.GetRoutePoint(7).position);
        EXPECT_GE(h, 0);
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
