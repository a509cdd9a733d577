/*
 * Physics callbacks drive the prop in two stages. A trigger sphere added at start frees the body
 * when a vehicle enters it; solid contacts with vehicles then play a random clip and start the
 * timed removal. Objects without a vehicle tag affect neither stage.
 */
#include "game/world/ActivateOnCollision.h"

#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/physics/Contact.h"

namespace game {

namespace {

bool IsVehicle(const engine::Object& o) {
    return o.CompareTag("Player") || o.CompareTag("AICars");
}

}  // namespace

void ActivateOnCollision::OnStart() {
    hitClips = engine::SoundClip::LoadFolder("HitClips");
    if (!hitClips.empty()) {
        aSource = object().AddComponent<engine::SoundSource>();
    }
    if (!rBody) {
        rBody = object().GetComponent<engine::Rigidbody>();
    }
    auto& sphere = object().AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = triggerRadius;
    triggerCol = sphere;
}

void ActivateOnCollision::OnTriggerEnter(engine::Collider& other) {
    if (!IsVehicle(other.object())) {
        return;
    }
    // Freed on approach, before the bodies touch, because a kinematic body would not give way to
    // the vehicle's push.
    rBody->isKinematic = false;
    // Gone with the first vehicle, so the prop is let loose once.
    if (engine::SphereCollider* sphere = triggerCol.Get()) {
        engine::Engine::Get().Destroy(*sphere);
    }
}

void ActivateOnCollision::OnContactEnter(const engine::Contact& contact) {
    if (!contact.object || !IsVehicle(*contact.object)) {
        return;
    }
    // The source exists only when clips were loaded, so this check also guards aSource.
    if (!hitClips.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(hitClips.size()));
        aSource->PlayOneShot(hitClips[static_cast<std::size_t>(index)]);
    }
    // Later hits still sound but do not restart the countdown: hits at 0 and 3 seconds still end
    // it at 5.
    if (!active) {
        active = true;
        StartSequence("SelfDestruct", SelfDestruct());
    }
}

engine::Sequence ActivateOnCollision::SelfDestruct() {
    co_await engine::WaitSeconds(5);
    engine::Engine& e = engine::Engine::Get();
    if (engine::Object* h = holder.Get()) {
        e.DestroyImmediate(*h);
    } else {
        e.DestroyImmediate(object());
    }
}

}  // namespace game
