/*
 * Returns a vehicle to the nearest route, or rights it where it stands. PutBack takes the closest
 * route point from Nearest, sets it on the ground with Grounded and turns the object along the
 * route. Upright skips the search and starts from the object's own place and heading. Both set the
 * new pose first and call Stop last, so the tracker is reset with the object already in place.
 */
#include "game/world/RoadSnap.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/CarController.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

namespace game {

namespace {

// Above the ground, so the wheels settle onto it instead of starting inside it.
constexpr float kLiftMetres = 0.3f;
// The ground is looked for from this far above a point (under any tunnel roof or bridge) down
// to as far below it.
constexpr float kProbeMetres = 2;

// Degrees from +Z towards +X: (0, 0, 1) gives 0 and (1, 0, 0) gives 90. A vertical or zero
// direction has no heading and gives 0.
float YawOf(const glm::vec3& direction) {
    if (std::fabs(direction.x) < 1e-6f && std::fabs(direction.z) < 1e-6f) {
        return 0;
    }
    return glm::degrees(std::atan2(direction.x, direction.z));
}

void Stop(engine::Object& object) {
    if (auto* body = object.GetComponent<engine::Rigidbody>()) {
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
        // A body asleep isn't simulated, so without this it could hang at the lifted height.
        body->WakeUp();
    }
    if (auto* car = object.GetComponent<vehicles::CarController>()) {
        car->reversing = false;
        car->standingBraked = 0;
    }
    if (auto* tracker = object.GetComponent<vehicles::WaypointProgressTracker>()) {
        tracker->Reset();
    }
}

// The ground under a point, or the point itself when nothing solid is there.
glm::vec3 Grounded(const glm::vec3& at, const engine::Rigidbody* ignore) {
    engine::RaycastHit hit;
    const glm::vec3 from = at + glm::vec3(0, kProbeMetres, 0);
    // The ray starts 2 m above the point and runs 5 m, so it reaches 3 m below it. The object's
    // own body is ignored, or the ray could hit the vehicle itself.
    if (engine::Physics::Raycast(from, {0, -1, 0}, kProbeMetres * 2.5f, hit, ignore)) {
        return hit.point + glm::vec3(0, kLiftMetres, 0);
    }
    return at + glm::vec3(0, kLiftMetres, 0);
}

}  // namespace

bool RoadSnap::Nearest(const glm::vec3& from, vehicles::RoutePoint& point) {
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const vehicles::WaypointCircuit* circuit :
         engine::Engine::Get().FindObjectsOfType<vehicles::WaypointCircuit>()) {
        if (!(circuit->Length() > 0)) {
            continue;
        }
        int hint = 0;
        float offset = 0;
        const float along = circuit->NearestDistance(from, hint, &offset);
        // On a tie the circuit found first stays. The caller's point is written only here, so it
        // is unchanged when the result is false.
        if (offset < best) {
            best = offset;
            point = circuit->GetRoutePoint(along);
            found = true;
        }
    }
    return found;
}

bool RoadSnap::PutBack(engine::Object& object) {
    vehicles::RoutePoint point;
    if (!Nearest(object.transform().position(), point)) {
        return false;
    }
    const glm::vec3 at = Grounded(point.position, object.GetComponent<engine::Rigidbody>());
    object.transform().SetPositionAndRotation(
        at, engine::math::EulerToQuat({0, YawOf(point.direction), 0}));
    Stop(object);
    return true;
}

void RoadSnap::Upright(engine::Object& object) {
    // Grounded already lifts by 0.3 m, so with the 0.5 m below the object ends 0.8 m above the
    // ground that was hit.
    const glm::vec3 at =
        Grounded(object.transform().position(), object.GetComponent<engine::Rigidbody>());
    object.transform().SetPositionAndRotation(
        at + glm::vec3(0, 0.5f, 0),
        engine::math::EulerToQuat({0, YawOf(object.transform().forward()), 0}));
    Stop(object);
}

}  // namespace game
