#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PhysicsBatch.h"
#include "engine/core/Ref.h"
#include "engine/physics/NotCopied.h"
#include "vehicles/WaypointCircuit.h"

namespace vehicles {

// On a vehicle's root: follows the vehicle along a waypoint circuit and keeps a target ahead of
// it on the route, further ahead the faster it goes, turned along the route (its right axis to
// the route's right). An AI driver steers at the target. The circuit may be set any time before
// the first frame (a route hands it to a vehicle it spawns) and changed later; the vehicle is
// then found on the new route. Without a target one is made as a child named "Target".
class WaypointProgressTracker : public engine::ComponentOf<WaypointProgressTracker> {
public:
    engine::Ref<WaypointCircuit> circuit;
    engine::Ref<engine::Object> target;
    float lookAheadDistance = 10;    // metres ahead of the vehicle's point on the route
    float lookAheadPerSpeed = 0.5f;  // extra metres per m/s of the vehicle's speed

    // Progress since the tracker found the vehicle on its circuit.
    float progressDistance = 0;  // metres along the route, laps included; less when it backs up
    int lapCount = 0;            // whole laps completed

    void SetCircuit(engine::Ref<WaypointCircuit> newCircuit) { circuit = newCircuit; }
    // Finds the vehicle on the whole route again (after a teleport, say).
    void Reset();

    // Each physics step it runs in the engine's WaypointProgressTrackerBatch (ahead of the AI
    // drivers' batch), not through a hook of its own.
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::PhysicsBatchSlot batchSlot;

private:
    friend class WaypointProgressTrackerBatch;
    struct State {
        const WaypointCircuit* circuit = nullptr;
        std::uint64_t version = 0;
        int hint = 0;             // the vehicle's sample on the route
        int targetHint = 0;       // the target's
        float routeDistance = 0;  // where the vehicle is on the route, 0..length
        glm::vec3 lastPosition{0, 0, 0};
        float speed = 0;  // m/s
    };

    // One physics step: where the vehicle (at position) is on route now, and the target placed
    // ahead of it. route and target as the two references read now (null for none); step is
    // the fixed step in seconds.
    void Step(const WaypointCircuit* route, engine::Object* target, const glm::vec3& position,
              float step);
    // Where the vehicle is on its circuit now; false without a route.
    bool Follow(const WaypointCircuit* route, const glm::vec3& position, float step);
    void PlaceTarget(const WaypointCircuit& route, engine::Object* target);
    // The vehicle's world position (a root's is its local one).
    glm::vec3 VehiclePosition() const;
    void JoinBatch();

    engine::NotCopied<State> state_;
};

}  // namespace vehicles
