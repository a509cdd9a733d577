/*
 * Keeps one entry for each non-kinematic body in the zone and uses it to slow the body and to time
 * how long a vehicle stays under. Colliders lead to their entry through BodyOf and Find, so a
 * second collider of the same body adds nothing on entering. OnTriggerStay does the work in
 * physics steps, and needs the entry that OnTriggerEnter made.
 */
#include "game/world/WaterZone.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/RoadSnap.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

namespace {

engine::Object* BodyOf(engine::Collider& collider) {
    engine::Rigidbody* body = collider.attachedRigidbody();
    // Colliders without a rigidbody and kinematic bodies give null, which makes all three trigger
    // handlers ignore them.
    return body && !body->isKinematic ? &body->object() : nullptr;
}

bool IsVehicle(const engine::Object& o) {
    return static_cast<bool>(vehicles::VehicleControllerRef::On(o));
}

}  // namespace

void WaterZone::OnStart() {
    if (!splashSource) {
        splashSource = object().GetComponent<engine::SoundSource>();
    }
    if (!splashSource) {
        splashSource = object().AddComponent<engine::SoundSource>();
    }
}

WaterZone::Inside* WaterZone::Find(const engine::Object& body) {
    for (Inside& entry : inside_) {
        if (entry.body.Get() == &body) {
            return &entry;
        }
    }
    return nullptr;
}

void WaterZone::Splash() {
    if (splash && splashSource) {
        splashSource->PlayOneShot(splash);
    }
}

void WaterZone::OnTriggerEnter(engine::Collider& other) {
    engine::Object* body = BodyOf(other);
    if (!body || Find(*body)) {
        return;
    }
    inside_.push_back({body, 0, 0});
    if (IsVehicle(*body)) {
        Splash();
    }
}

void WaterZone::OnTriggerStay(engine::Collider& other) {
    engine::Object* body = BodyOf(other);
    Inside* entry = body ? Find(*body) : nullptr;
    if (!entry) {
        return;
    }
    const std::uint64_t step = engine::PhysicsWorld::Get().stepCount();
    if (entry->lastStep == step) {
        return;
    }
    entry->lastStep = step;
    const float dt = engine::Engine::Get().time().fixedDeltaTime;
    auto& rb = *body->GetComponent<engine::Rigidbody>();
    // With a drag of 1.5 and a 0.02 s step the body keeps 0.97 of its velocity. The clamp stops a
    // large drag from turning the factor negative and reversing the motion.
    const float keep = std::clamp(1 - waterDrag * dt, 0.0f, 1.0f);
    rb.velocity *= keep;
    rb.angularVelocity *= keep;
    if (!IsVehicle(*body)) {
        return;
    }
    if (body->transform().position().y >= underwaterHeight) {
        // Only an unbroken stretch under water counts: 1.5 s below, one step above and the count
        // begins again from 0.
        entry->underSeconds = 0;
        return;
    }
    entry->underSeconds += dt;
    if (entry->underSeconds < recoverSeconds) {
        return;
    }
    if (RoadSnap::PutBack(*body)) {
        ++recovered;
        Splash();
        engine::Log::Info(fmt::format("{} went under water and is back on the road", body->Path()));
    }
    // Reset even when PutBack fails, so the next attempt comes after another recoverSeconds and
    // not on every step.
    entry->underSeconds = 0;
}

void WaterZone::OnTriggerExit(engine::Collider& other) {
    engine::Object* body = BodyOf(other);
    if (!body) {
        return;
    }
    // Entries whose body no longer exists are dropped along with the leaving one.
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [&](const Inside& e) { return !e.body || e.body.Get() == body; }),
                  inside_.end());
}

}  // namespace game
