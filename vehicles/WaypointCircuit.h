#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/NotCopied.h"
#include "vehicles/RoutePoint.h"

namespace vehicles {

// A closed route through waypoints in order, back from the last to the first, smoothed by a
// Catmull-Rom spline through every waypoint. Distances are metres along the smoothed route and
// wrap around it. The waypoints are read again when they move (checked once per frame).
class WaypointCircuit : public engine::ComponentOf<WaypointCircuit> {
public:
    // The waypoints in route order; left empty, the object's children in order.
    std::vector<engine::Ref<engine::Object>> waypoints;
    bool smoothRoute = true;  // false: straight legs between waypoints

    float Length() const { return Built().length; }
    RoutePoint GetRoutePoint(float distance) const;
    // The same, starting the search at `hint` (a sample index, as from NearestDistance), which
    // it then moves to the point found: cheap for points a little ahead of the last one.
    RoutePoint GetRoutePoint(float distance, int& hint) const;
    glm::vec3 GetRoutePosition(float distance) const { return GetRoutePoint(distance).position; }
    // Where GetRoutePoint(distance, hint) finds its point, for working it out elsewhere (many at
    // once): the cubic a + t (b + t (c + t d)) of its leg and t, the point's position; the
    // tangent b + t (2 c + t (3 d)), normalised, its direction, or where the cubic has (almost)
    // none, the chord to the next sample, or else +z. False on a route of no length, where
    // GetRoutePoint gives a point of its own.
    struct LegPoint {
        glm::vec3 a, b, c, d;
        float t;
        glm::vec3 chord;
    };
    bool FindRoutePoint(float distance, int& hint, LegPoint& at) const;
    int WaypointCount() const;

    // The distance along the route of its point nearest to position, searching the whole route.
    // `hint` receives where it was found, for NearestDistanceFrom; `offset`, when given, how far
    // position is from the route there.
    float NearestDistance(const glm::vec3& position, int& hint, float* offset = nullptr) const;
    // The same, walking from `hint` to the nearest point close by: cheap for a vehicle that moved
    // a little since the last call.
    float NearestDistanceFrom(const glm::vec3& position, int& hint, float* offset = nullptr) const;
    // Changes whenever the route is rebuilt, so hints from before can be dropped.
    std::uint64_t version() const { return Built().version; }

    // Asks for what NearestDistanceFrom reads from `hint` on (its segments' columns) ahead of
    // the lookup; nothing for a hint outside the route. Neighbouring vehicles share most lines.
    void PrefetchNearest(int hint) const {
        const Route& route = route_.value;
        if (hint >= 0 && static_cast<std::size_t>(hint) < route.samples.size()) {
            const Columns& c = route.columns;
            for (int column = 0; column < Columns::kCount; ++column) {
                __builtin_prefetch(c[column] + hint);
            }
        }
    }
    // Asks for the cache lines of the sample `hint` names (as NearestDistance gives it) ahead of
    // a lookup from there; nothing for a hint outside the route.
    void PrefetchSample(int hint) const {
        const Route& route = route_.value;
        if (hint >= 0 && static_cast<std::size_t>(hint) < route.samples.size()) {
            const Sample* at = route.samples.data() + hint;
            __builtin_prefetch(at);
            __builtin_prefetch(reinterpret_cast<const char*>(at + 1) - 1);
        }
    }

    // Reads the waypoints again now.
    void CachePositionsAndDistances();

    void OnUpdate() override;

private:
    // One leg of the route, from a waypoint to the next, as a cubic in the fraction t of the way.
    struct Leg {
        glm::vec3 a, b, c, d;
        glm::vec3 Position(float t) const { return a + t * (b + t * (c + t * d)); }
        glm::vec3 Tangent(float t) const { return b + t * (2.0f * c + t * (3.0f * d)); }
    };
    // A point of the dense polyline along the route, with what a lookup reads next to it: the
    // segment to the next sample.
    struct Sample {
        glm::vec3 position;
        float distance;   // metres along the route
        float parameter;  // waypoint index plus the fraction to the next
        glm::vec3 toNext;
        // 1 / |toNext|^2 (0 for a segment of no length), so that finding where a point lies
        // along the segment multiplies rather than divides; samples are kept small, as with
        // many vehicles each lookup's are likely out of the cache.
        float invLengthSq;
        float length;  // of toNext
        // The next sample's distance and parameter; after the last, the route's length and its
        // waypoint count. A route lookup then reads one sample.
        float nextDistance;
        float nextParameter;
    };
    // The box around one leg's segments, samples[first] to samples[end] (wrapping at the end).
    struct LegBox {
        glm::vec3 lo, hi;
        int first, end;
    };
    // What the nearest-point lookup reads of each segment, a column each, with the last
    // segment copied before the first and the first two after the last: the four segments from
    // k - 1 to k + 2 lie side by side from column k, so that one pass over them forms all four.
    // The columns share one block, each an odd number of cache lines long: as separate
    // vectors of a power-of-two size they would map onto the same cache sets and push each
    // other out.
    struct Columns {
        enum Column : int { kX, kY, kZ, kTx, kTy, kTz, kInverse, kDistance, kLength, kCount };
        const float* operator[](int column) const {
            return values.data() + static_cast<std::size_t>(column) * stride;
        }
        std::vector<float> values;
        std::size_t stride = 0;  // floats from one column to the next
    };
    struct Route {
        std::vector<glm::vec3> points;  // the waypoints' positions
        std::vector<Leg> legs;          // legs[i] runs from points[i] to the next
        std::vector<Sample> samples;
        Columns columns;
        std::vector<LegBox> boxes;  // boxes[i] around legs[i]'s samples
        float extent = 0;           // the largest coordinate of any sample, either sign
        float length = 0;
        std::uint64_t version = 0;
        bool built = false;
        bool warned = false;
    };

    static Leg LegOf(const std::vector<glm::vec3>& points, int i, bool smooth);
    std::vector<glm::vec3> ReadPoints() const;
    const Route& Built() const {
        Route& route = route_.value;
        if (!route.built) {
            Build(route, ReadPoints());
        }
        return route;
    }
    void Build(Route& route, std::vector<glm::vec3> points) const;
    // The squared distance from position to the segment from a sample to the next, and in t
    // where along it (0..1) its nearest point lies.
    float SegmentDistance(const glm::vec3& position, int segment, float& t) const;
    // The route distance of the point t along the segment from sample `segment`.
    float Along(int segment, float t) const;

    mutable engine::NotCopied<Route> route_;
};

}  // namespace vehicles
