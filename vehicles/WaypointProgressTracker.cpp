#include "vehicles/WaypointProgressTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"

namespace vehicles {

namespace {
// A vehicle further than this from where the tracker last had it is looked for on the whole
// route, not just nearby.
constexpr float kLostDistance = 25;  // metres

// static_cast<int>(std::floor(laps)), without the library call for the laps a vehicle drives.
int WholeLaps(float laps) {
    if (std::abs(laps) < 1e9f) {
        const int whole = static_cast<int>(laps);
        return static_cast<float>(whole) > laps ? whole - 1 : whole;
    }
    return static_cast<int>(std::floor(laps));
}
}  // namespace

void WaypointProgressTracker::Reset() {
    state_.value.circuit = nullptr;
}

void WaypointProgressTracker::OnStart() {
    if (!target) {
        engine::Object& made = engine::Engine::Get().CreateObject("Target", &object());
        target = &made;
    }
    if (const WaypointCircuit* route = Follow()) {
        PlaceTarget(*route);
    }
}

void WaypointProgressTracker::OnPhysicsStep() {
    if (const WaypointCircuit* route = Follow()) {
        PlaceTarget(*route);
    }
}

const WaypointCircuit* WaypointProgressTracker::Follow() {
    const WaypointCircuit* route = circuit.Get();
    State& s = state_.value;
    if (!route || !(route->Length() > 0)) {
        s.circuit = nullptr;
        return nullptr;
    }
    const engine::Object& self = object();
    // A root's world position is its local one: read without the kept-value check and call.
    const glm::vec3 position =
        self.parent() ? self.transform().position() : self.transform().localPosition();
    const float length = route->Length();
    if (s.circuit != route || s.version != route->version()) {
        // Found anew: progress counts from here.
        s.circuit = route;
        s.version = route->version();
        s.routeDistance = route->NearestDistance(position, s.hint);
        s.targetHint = s.hint;
        s.lastPosition = position;
        s.speed = 0;
        progressDistance = 0;
        lapCount = 0;
        return route;
    }
    const float step = engine::Engine::Get().time().fixedDeltaTime;
    s.speed = glm::length(position - s.lastPosition) / step;
    s.lastPosition = position;
    float offset = 0;
    float now = route->NearestDistanceFrom(position, s.hint, &offset);
    if (offset > kLostDistance) {
        now = route->NearestDistance(position, s.hint);
    }
    float delta = now - s.routeDistance;
    // Across the start line the wrapped distance jumps by about a length.
    if (delta < -0.5f * length) {
        delta += length;
    } else if (delta > 0.5f * length) {
        delta -= length;
    }
    s.routeDistance = now;
    progressDistance += delta;
    lapCount = std::max(0, WholeLaps(progressDistance / length));
    return route;
}

void WaypointProgressTracker::PlaceTarget(const WaypointCircuit& route) {
    engine::Object* t = target.Get();
    if (!t) {
        return;
    }
    State& s = state_.value;
    const RoutePoint ahead = route.GetRoutePoint(
        s.routeDistance + lookAheadDistance + lookAheadPerSpeed * s.speed, s.targetHint);
    const glm::quat rotation = engine::math::LookRotationUnit(ahead.direction);
    engine::Transform& place = t->transform();
    const engine::Object* above = t->parent();
    if (above && !above->parent()) {
        // Under a root (the vehicle, usually): its local pose without matrix inverses. Local
        // rotations are unit quaternions, so the conjugate is the inverse.
        const engine::Transform* parent = &above->transform();
        const glm::quat inverse = glm::conjugate(parent->localRotation());
        place.SetLocalPosition(inverse * (ahead.position - parent->localPosition()) /
                               parent->localScale());
        place.SetLocalRotation(inverse * rotation);
    } else {
        place.SetPositionAndRotation(ahead.position, rotation);
    }
}

}  // namespace vehicles
