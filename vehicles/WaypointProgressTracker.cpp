#include "vehicles/WaypointProgressTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "vehicles/WaypointProgressTrackerBatch.h"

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
    engine::Engine& engine = engine::Engine::Get();
    if (!target) {
        engine::Object& made = engine.CreateObject("Target", &object());
        target = &made;
    }
    Step(circuit.Get(), target.Get(), VehiclePosition(), engine.time().fixedDeltaTime);
    JoinBatch();
}

void WaypointProgressTracker::OnEnable() {
    if (HasStarted()) {
        JoinBatch();
    }
}

void WaypointProgressTracker::OnDisable() {
    if (batchSlot.InBatch() && engine::Engine::Exists()) {
        engine::Engine::Get().PhysicsBatchOf<WaypointProgressTrackerBatch>().Leave(*this);
    }
}

void WaypointProgressTracker::OnDestroy() {
    OnDisable();
}

void WaypointProgressTracker::JoinBatch() {
    engine::Engine::Get().PhysicsBatchOf<WaypointProgressTrackerBatch>().Join(*this);
}

glm::vec3 WaypointProgressTracker::VehiclePosition() const {
    // A root's world position is its local one: read without the kept-value check and call.
    const engine::Object& self = object();
    return self.parent() ? self.transform().position() : self.transform().localPosition();
}

void WaypointProgressTracker::Step(const WaypointCircuit* route, engine::Object* t,
                                   const glm::vec3& position, float step) {
    if (Follow(route, position, step)) {
        PlaceTarget(*route, t);
    }
}

bool WaypointProgressTracker::Follow(const WaypointCircuit* route, const glm::vec3& position,
                                     float step) {
    State& s = state_.value;
    if (!route || !(route->Length() > 0)) {
        s.circuit = nullptr;
        return false;
    }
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
        return true;
    }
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
    return true;
}

void WaypointProgressTracker::PlaceTarget(const WaypointCircuit& route, engine::Object* t) {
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
