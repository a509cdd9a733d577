#include "vehicles/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"

namespace vehicles {

namespace {

// The route is sampled about this often, to measure it and to find vehicles on it.
constexpr float kSampleSpacing = 1.0f;  // metres
constexpr int kMinSamplesPerLeg = 4;
constexpr int kMaxSamplesPerLeg = 256;

std::uint64_t nextVersion = 1;

// k modulo n in [0, n), dividing only when k is outside it (rarely: the walks below step by one).
int Wrap(int k, int n) {
    if (k >= 0 && k < n) {
        return k;
    }
    k %= n;
    return k < 0 ? k + n : k;
}

// The whole part (floor) of a route parameter, which lies far inside the int range, without a
// library call.
int Whole(float u) {
    const int i = static_cast<int>(u);
    return static_cast<float>(i) > u ? i - 1 : i;
}

// x modulo the route length, as std::fmod then a wrap below 0 give it; the first three cases are
// exact without a division (x - length is exact for x in [length, 2 length)).
float WrapDistance(float x, float length) {
    if (x >= 0 && x < length) {
        return x;
    }
    if (x >= length && x < 2 * length) {
        return x - length;
    }
    if (x < 0 && x >= -length) {
        return x + length;
    }
    float d = std::fmod(x, length);
    if (!std::isfinite(d)) {
        return 0;
    }
    return d < 0 ? d + length : d;
}

}  // namespace

// The leg from waypoint i to the next as a cubic in the fraction t of the way: the uniform
// Catmull-Rom spline through p0..p3 (passing p1 at t = 0 and p2 at t = 1), or the straight line.
WaypointCircuit::Leg WaypointCircuit::LegOf(const std::vector<glm::vec3>& p, int i, bool smooth) {
    const int n = static_cast<int>(p.size());
    auto at = [&](int k) { return p[static_cast<std::size_t>(Wrap(k, n))]; };
    const glm::vec3 p1 = at(i);
    const glm::vec3 p2 = at(i + 1);
    if (!smooth) {
        return {p1, p2 - p1, glm::vec3(0), glm::vec3(0)};
    }
    const glm::vec3 p0 = at(i - 1);
    const glm::vec3 p3 = at(i + 2);
    return {p1, 0.5f * (p2 - p0), 0.5f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3),
            0.5f * (3.0f * p1 - p0 - 3.0f * p2 + p3)};
}

std::vector<glm::vec3> WaypointCircuit::ReadPoints() const {
    std::vector<glm::vec3> points;
    if (!waypoints.empty()) {
        for (const engine::Ref<engine::Object>& w : waypoints) {
            if (const engine::Object* o = w.Get()) {
                points.push_back(o->transform().position());
            }
        }
    } else {
        for (const auto& child : object().children()) {
            if (!child->IsDestroyed()) {
                points.push_back(child->transform().position());
            }
        }
    }
    return points;
}

void WaypointCircuit::Build(Route& route, std::vector<glm::vec3> points) const {
    route.points = std::move(points);
    route.legs.clear();
    route.samples.clear();
    route.boxes.clear();
    route.length = 0;
    route.version = nextVersion++;
    route.built = true;
    const std::vector<glm::vec3>& p = route.points;
    const int n = static_cast<int>(p.size());
    if (n < 2) {
        if (!route.warned) {
            engine::Log::Warning(
                fmt::format("WaypointCircuit on {} has {} waypoint(s); a route "
                            "needs at least 2",
                            object().Path(), n));
            route.warned = true;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        route.legs.push_back(LegOf(p, i, smoothRoute));
    }
    for (int i = 0; i < n; ++i) {
        route.boxes.push_back(
            {glm::vec3(0), glm::vec3(0), static_cast<int>(route.samples.size()), 0});
        const float chord =
            glm::length(p[static_cast<std::size_t>((i + 1) % n)] - p[static_cast<std::size_t>(i)]);
        const int count = std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)),
                                     kMinSamplesPerLeg, kMaxSamplesPerLeg);
        for (int j = 0; j < count; ++j) {
            const float u =
                static_cast<float>(i) + static_cast<float>(j) / static_cast<float>(count);
            route.samples.push_back({route.legs[static_cast<std::size_t>(i)].Position(
                                         static_cast<float>(j) / static_cast<float>(count)),
                                     0, u, glm::vec3(0), 0, 0, 0, 0});
        }
        route.boxes.back().end = static_cast<int>(route.samples.size());
    }
    // Each leg's box holds its samples and the next leg's first, so all of its segments.
    route.extent = 0;
    for (LegBox& box : route.boxes) {
        box.lo = box.hi = route.samples[static_cast<std::size_t>(box.first)].position;
        for (int k = box.first; k <= box.end; ++k) {
            const glm::vec3 p =
                route.samples[static_cast<std::size_t>(k) % route.samples.size()].position;
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
        route.extent =
            std::max({route.extent, std::abs(box.lo.x), std::abs(box.lo.y), std::abs(box.lo.z),
                      std::abs(box.hi.x), std::abs(box.hi.y), std::abs(box.hi.z)});
    }
    float distance = 0;
    for (std::size_t k = 0; k < route.samples.size(); ++k) {
        if (k > 0) {
            distance += glm::length(route.samples[k].position - route.samples[k - 1].position);
        }
        route.samples[k].distance = distance;
    }
    route.length =
        distance + glm::length(route.samples.front().position - route.samples.back().position);
    for (std::size_t k = 0; k < route.samples.size(); ++k) {
        Sample& s = route.samples[k];
        const glm::vec3 next = route.samples[k + 1 == route.samples.size() ? 0 : k + 1].position;
        s.toNext = next - s.position;
        const float lengthSq = glm::dot(s.toNext, s.toNext);
        const float inverse = 1 / lengthSq;
        s.invLengthSq = lengthSq > 0 && std::isfinite(inverse) ? inverse : 0;
        s.length = std::sqrt(lengthSq);
        const bool last = k + 1 == route.samples.size();
        s.nextDistance = last ? route.length : route.samples[k + 1].distance;
        s.nextParameter =
            last ? static_cast<float>(route.points.size()) : route.samples[k + 1].parameter;
    }
    Columns& c = route.columns;
    const std::size_t m = route.samples.size();
    std::size_t lines = (m + 3 + 15) / 16;
    lines += 1 - lines % 2;
    c.stride = lines * 16;
    c.values.assign(c.stride * Columns::kCount, 0.0f);
    for (std::size_t i = 0; i < m + 3; ++i) {
        const Sample& s = route.samples[(i + m - 1) % m];
        const float row[Columns::kCount] = {s.position.x,  s.position.y, s.position.z,
                                            s.toNext.x,    s.toNext.y,   s.toNext.z,
                                            s.invLengthSq, s.distance,   s.length};
        for (int column = 0; column < Columns::kCount; ++column) {
            c.values[static_cast<std::size_t>(column) * c.stride + i] = row[column];
        }
    }
}

void WaypointCircuit::CachePositionsAndDistances() {
    Build(route_.value, ReadPoints());
}

void WaypointCircuit::OnUpdate() {
    const Route& route = Built();
    std::vector<glm::vec3> points = ReadPoints();
    if (points != route.points) {
        Build(route_.value, std::move(points));
    }
}

int WaypointCircuit::WaypointCount() const {
    return static_cast<int>(Built().points.size());
}

RoutePoint WaypointCircuit::GetRoutePoint(float distance) const {
    int hint = -1;
    return GetRoutePoint(distance, hint);
}

RoutePoint WaypointCircuit::GetRoutePoint(float distance, int& hint) const {
    LegPoint at;
    if (!FindRoutePoint(distance, hint, at)) {
        const Route& r = Built();
        return {r.points.empty() ? transform().position() : r.points.front(),
                transform().forward()};
    }
    const float t = at.t;
    RoutePoint point;
    point.position = at.a + t * (at.b + t * (at.c + t * at.d));
    glm::vec3 tangent = at.b + t * (2.0f * at.c + t * (3.0f * at.d));
    float tangentLength = glm::length(tangent);
    if (tangentLength < 1e-6f) {
        tangent = at.chord;
        tangentLength = glm::length(tangent);
    }
    // tangent / |tangent| as glm::normalize forms it (times 1 / sqrt of the same dot product),
    // with the length already at hand.
    point.direction = tangentLength > 1e-6f ? tangent * (1.0f / tangentLength) : glm::vec3(0, 0, 1);
    return point;
}

bool WaypointCircuit::FindRoutePoint(float distance, int& hint, LegPoint& at) const {
    const Route& r = Built();
    const std::size_t m = r.samples.size();
    if (m < 2 || !(r.length > 0)) {
        return false;
    }
    const float d = WrapDistance(distance, r.length);
    const Sample* samples = r.samples.data();
    // The sample k with samples[k].distance <= d < the next one's: walked to from a near hint,
    // else searched for.
    auto holds = [&](std::size_t i) {
        return samples[i].distance <= d && (i + 1 == m || d < samples[i].nextDistance);
    };
    std::size_t k =
        hint >= 0 && static_cast<std::size_t>(hint) < m ? static_cast<std::size_t>(hint) : 0;
    if (!holds(k)) {
        constexpr int kWalk = 64;
        int walked = 0;
        do {
            k = samples[k].distance <= d ? (k + 1 == m ? 0 : k + 1) : (k == 0 ? m - 1 : k - 1);
        } while (!holds(k) && ++walked < kWalk);
        if (!holds(k)) {
            k = static_cast<std::size_t>(std::upper_bound(r.samples.begin(), r.samples.end(), d,
                                                          [](float x, const Sample& sample) {
                                                              return x < sample.distance;
                                                          }) -
                                         r.samples.begin() - 1);
        }
    }
    hint = static_cast<int>(k);
    const Sample& here = samples[k];
    const float d0 = here.distance;
    const float d1 = here.nextDistance;
    const float u0 = here.parameter;
    const float u1 = here.nextParameter;
    const float f = d1 > d0 ? (d - d0) / (d1 - d0) : 0;
    const float u = u0 + (u1 - u0) * f;
    const int whole = Whole(u);
    const Leg& leg = r.legs[static_cast<std::size_t>(Wrap(whole, static_cast<int>(r.legs.size())))];
    at.a = leg.a;
    at.b = leg.b;
    at.c = leg.c;
    at.d = leg.d;
    at.t = u - static_cast<float>(whole);
    at.chord = here.toNext;  // the next sample's position less this one's, as Build forms it
    return true;
}

float WaypointCircuit::SegmentDistance(const glm::vec3& position, int segment, float& t) const {
    const Sample& s = route_.value.samples[static_cast<std::size_t>(segment)];
    t = std::clamp(glm::dot(position - s.position, s.toNext) * s.invLengthSq, 0.0f, 1.0f);
    const glm::vec3 off = position - (s.position + s.toNext * t);
    return glm::dot(off, off);
}

float WaypointCircuit::Along(int segment, float t) const {
    const Sample& s = route_.value.samples[static_cast<std::size_t>(segment)];
    return s.distance + t * s.length;
}

float WaypointCircuit::NearestDistance(const glm::vec3& position, int& hint, float* offset) const {
    const Route& r = Built();
    hint = 0;
    if (r.samples.size() < 2) {
        if (offset) {
            *offset = glm::length(position - GetRoutePosition(0));
        }
        return 0;
    }
    // The nearest segment, first by index among equals, as a scan of every segment finds it; but
    // a leg whose box lies clearly further than the best so far is passed over. The nearest box
    // is scanned first, so most legs are. "Clearly" leaves room for the rounding of both
    // distances, which grows with the size of the coordinates.
    auto boxSq = [&](const LegBox& box) {
        const glm::vec3 out =
            glm::max(glm::max(box.lo - position, position - box.hi), glm::vec3(0));
        return glm::dot(out, out);
    };
    float bestT = 0;
    float bestSq = INFINITY;
    int bestK = -1;
    auto scan = [&](const LegBox& box) {
        for (int k = box.first; k < box.end; ++k) {
            float t = 0;
            const float sq = SegmentDistance(position, k, t);
            if (sq < bestSq || (sq == bestSq && k < bestK)) {
                bestSq = sq;
                bestT = t;
                bestK = k;
            }
        }
    };
    std::size_t seed = 0;
    float seedSq = INFINITY;
    for (std::size_t i = 0; i < r.boxes.size(); ++i) {
        const float sq = boxSq(r.boxes[i]);
        if (sq < seedSq) {
            seedSq = sq;
            seed = i;
        }
    }
    scan(r.boxes[seed]);
    const float reach = glm::max(glm::max(std::abs(position.x), std::abs(position.y)),
                                 glm::max(std::abs(position.z), r.extent));
    const float slack = 1e-4f * (1 + reach);
    for (std::size_t i = 0; i < r.boxes.size(); ++i) {
        const float far = std::sqrt(bestSq) + slack;
        if (i != seed && !(boxSq(r.boxes[i]) > far * far)) {
            scan(r.boxes[i]);
        }
    }
    hint = std::max(bestK, 0);
    if (offset) {
        *offset = std::sqrt(bestSq);
    }
    return std::fmod(bestK >= 0 ? Along(bestK, bestT) : 0.0f, r.length);
}

float WaypointCircuit::NearestDistanceFrom(const glm::vec3& position, int& hint,
                                           float* offset) const {
    const Route& r = Built();
    const int m = static_cast<int>(r.samples.size());
    if (m < 2) {
        return NearestDistance(position, hint, offset);
    }
    const Sample* samples = r.samples.data();
    // SegmentDistance, written out on scalars here where a vehicle's every step comes through (the
    // same operations in the same order, so the same values).
    const float px = position.x;
    const float py = position.y;
    const float pz = position.z;
    auto distanceSq = [samples, px, py, pz](int segment, float& t) {
        const Sample& s = samples[segment];
        const float ex = px - s.position.x;
        const float ey = py - s.position.y;
        const float ez = pz - s.position.z;
        float along = (ex * s.toNext.x + ey * s.toNext.y + ez * s.toNext.z) * s.invLengthSq;
        along = along < 0.0f ? 0.0f : (1.0f < along ? 1.0f : along);
        t = along;
        const float ox = px - (s.position.x + s.toNext.x * along);
        const float oy = py - (s.position.y + s.toNext.y * along);
        const float oz = pz - (s.position.z + s.toNext.z * along);
        return ox * ox + oy * oy + oz * oz;
    };
    // From the hint forward while the segments come nearer; if the first step forward comes no
    // nearer, backward the same way. At most once round the route.
    int k = Wrap(hint, m);
    float t = 0;
    float bestSq = 0;
    // Most steps end within one segment of the hint: the four around it are formed together
    // (the very operations of distanceSq), and the walk below is taken only when they do not
    // settle where it would stop.
    if (m >= 4) {
        const Columns& c = r.columns;
        const std::size_t first = static_cast<std::size_t>(k);
        const float* sx = c[Columns::kX] + first;
        const float* sy = c[Columns::kY] + first;
        const float* sz = c[Columns::kZ] + first;
        const float* tx = c[Columns::kTx] + first;
        const float* ty = c[Columns::kTy] + first;
        const float* tz = c[Columns::kTz] + first;
        const float* inverse = c[Columns::kInverse] + first;
        float sq[4], along[4];
        for (int i = 0; i < 4; ++i) {
            const float ex = px - sx[i];
            const float ey = py - sy[i];
            const float ez = pz - sz[i];
            float a = (ex * tx[i] + ey * ty[i] + ez * tz[i]) * inverse[i];
            a = engine::math::Pick(a < 0.0f, 0.0f, engine::math::Pick(1.0f < a, 1.0f, a));
            along[i] = a;
            const float ox = px - (sx[i] + tx[i] * a);
            const float oy = py - (sy[i] + ty[i] * a);
            const float oz = pz - (sz[i] + tz[i] * a);
            sq[i] = ox * ox + oy * oy + oz * oz;
        }
        // sq[1] is the hint's segment, sq[0] the one before, sq[2] and sq[3] the two after.
        int settled = -1;
        if (sq[2] < sq[1]) {
            if (!(sq[3] < sq[2])) {
                settled = 2;
            }
        } else if (!(sq[0] < sq[1])) {
            settled = 1;
        }
        if (settled >= 0) {
            k = settled == 2 ? (k + 1 == m ? 0 : k + 1) : k;
            bestSq = sq[settled];
            t = along[settled];
            hint = k;
            if (offset) {
                *offset = std::sqrt(bestSq);
            }
            const std::size_t column = first + static_cast<std::size_t>(settled);
            return WrapDistance(c[Columns::kDistance][column] + t * c[Columns::kLength][column],
                                r.length);
        }
    }
    bestSq = distanceSq(k, t);
    float nextT = 0;
    int next = k + 1 == m ? 0 : k + 1;
    float sq = distanceSq(next, nextT);
    if (!(sq < bestSq)) {
        next = k == 0 ? m - 1 : k - 1;
        sq = distanceSq(next, nextT);
        for (int steps = 1; sq < bestSq; ++steps) {
            k = next;
            bestSq = sq;
            t = nextT;
            if (steps == m) {
                break;
            }
            next = k == 0 ? m - 1 : k - 1;
            sq = distanceSq(next, nextT);
        }
    } else {
        for (int steps = 1; sq < bestSq; ++steps) {
            k = next;
            bestSq = sq;
            t = nextT;
            if (steps == m) {
                break;
            }
            next = k + 1 == m ? 0 : k + 1;
            sq = distanceSq(next, nextT);
        }
    }
    hint = k;
    if (offset) {
        *offset = std::sqrt(bestSq);
    }
    const Sample& s = samples[k];
    return WrapDistance(s.distance + t * s.length, r.length);
}

}  // namespace vehicles
