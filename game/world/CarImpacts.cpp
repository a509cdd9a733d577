/*
 * Turns the start of a contact with traffic into a count, a random clip, a camera shake and a
 * vibration, all gated by one relative speed.
 */
#include "game/world/CarImpacts.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/audio/SoundClip.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/Contact.h"
#include "engine/platform/Haptics.h"

namespace game {

void CarImpacts::OnStart() {
    if (hitClips.empty()) {
        hitClips = engine::SoundClip::LoadFolder("HitClips");
    }
    if (!aSource) {
        aSource = object().GetComponent<engine::SoundSource>();
    }
}

void CarImpacts::OnContactEnter(const engine::Contact& contact) {
    if (!contact.object || !contact.object->CompareTag("AICars")) {
        return;
    }
    // The whole relative velocity counts, so a sideways scrape can pass the threshold as a head-on
    // hit does.
    const float speed = glm::length(contact.relativeVelocity);
    if (speed < minImpactSpeed) {
        return;
    }
    ++collisions;
    if (!hitClips.empty() && aSource) {
        const int index = engine::Random::Range(0, static_cast<int>(hitClips.size()));
        aSource->PlayOneShot(hitClips[static_cast<std::size_t>(index)]);
    }
    // With the default values the shake reaches its cap near 11.7 m/s (0.35 / 0.03).
    if (ChaseCamera* camera = chaseCamera.Get()) {
        camera->Shake(std::min(maxShake, speed * shakePerMetrePerSecond));
    }
    // Felt in the hand too: a bump short and light, a crash at 15 m/s or more long and hard.
    const float hard = std::min(1.0f, speed / 15);
    // At 7.5 m/s hard is 0.5, giving 0.15 and 0.675.
    engine::Haptics::Vibrate(0.05f + 0.2f * hard, 0.35f + 0.65f * hard);
}

}  // namespace game
