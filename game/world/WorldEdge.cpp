/*
 * Counts up physics time and, at each interval, sweeps the scene's bodies for two kinds of
 * trouble. A body under the floor goes back through RoadSnap at once, while an overturned vehicle
 * must be found so in one sweep after another until its time in flipped_ is up. That list is
 * rebuilt by each sweep, so a vehicle missing from one sweep loses the time it had gathered.
 */
#include "game/world/WorldEdge.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/RoadSnap.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

namespace {

// Tipped further than about 70 degrees from upright.
constexpr float kFlippedUpY = 0.35f;
// All but still: a car rocking on its roof, not one rolling over mid-crash.
constexpr float kStillMetresPerSecond = 1.5f;

}  // namespace

void WorldEdge::OnPhysicsStep() {
    sinceCheck_ += engine::Engine::Get().time().fixedDeltaTime;
    // The small slack lets a float sum that ends just short of checkSeconds count as reached,
    // instead of waiting one more step.
    if (sinceCheck_ + 1e-4f < checkSeconds) {
        return;
    }
    const float dt = sinceCheck_;
    sinceCheck_ = 0;
    Check(dt);
}

void WorldEdge::Check(float dt) {
    std::vector<engine::Object*> stillFlipped;
    for (engine::Rigidbody* body : engine::Engine::Get().FindObjectsOfType<engine::Rigidbody>()) {
        if (body->isKinematic) {
            continue;
        }
        engine::Object& o = body->object();
        if (o.transform().position().y < floorHeight) {
            if (RoadSnap::PutBack(o)) {
                ++putBack;
                engine::Log::Info(
                    fmt::format("{} fell out of the world and is back on the road", o.Path()));
            }
            // Skipped even when PutBack fails: the body is then tried again at the next check.
            continue;
        }
        if (!vehicles::VehicleControllerRef::On(o)) {
            continue;
        }
        if (o.transform().up().y < kFlippedUpY &&
            glm::length(body->velocity) < kStillMetresPerSecond) {
            stillFlipped.push_back(&o);
        }
    }
    // Timers run for the vehicles that are still on their backs; the others start afresh.
    std::vector<Flipped> next;
    for (engine::Object* o : stillFlipped) {
        auto it = std::find_if(flipped_.begin(), flipped_.end(),
                               [&](const Flipped& f) { return f.vehicle.Get() == o; });
        // A first sighting already gets this dt, so with the defaults, 3 s at 0.25 s a check, the
        // twelfth check in a row rights the vehicle.
        Flipped entry = it != flipped_.end() ? *it : Flipped{o, 0};
        entry.seconds += dt;
        if (entry.seconds + 1e-4f >= flipSeconds) {
            RoadSnap::Upright(*o);
            ++righted;
            engine::Log::Info(fmt::format("{} was on its back and stands again", o->Path()));
            continue;
        }
        next.push_back(entry);
    }
    flipped_ = std::move(next);
}

}  // namespace game
