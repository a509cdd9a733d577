#pragma once

#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace game {

// A knock-over prop. It stands fixed (kinematic) until a vehicle comes within
// triggerRadius, then becomes a free body; every hit by a vehicle sounds one of
// the "HitClips", and the first hit dooms it: 5 seconds of game time later the
// prop (or its holder) is gone.
class ActivateOnCollision : public engine::ComponentOf<ActivateOnCollision> {
public:
    engine::Ref<engine::Rigidbody> rBody;                      // unset: the body on this object
    engine::Ref<engine::SphereCollider> triggerCol;            // added when first enabled
    float triggerRadius = 1;                                   // world units
    std::vector<std::shared_ptr<engine::SoundClip>> hitClips;  // loaded when first enabled
    engine::Ref<engine::SoundSource> aSource;                  // added when there are hit sounds
    engine::Ref<engine::Object> holder;  // what goes at the end; unset: this object
    bool active = false;                 // the self-destruction has started

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnContactEnter(const engine::Contact& contact) override;

private:
    engine::Sequence SelfDestruct();
};

}  // namespace game
