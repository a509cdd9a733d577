#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// A body of water: a trigger volume from the bed up to the surface. Whatever moves in it is
// slowed; a vehicle that goes in splashes, and once it has been under water (its origin below
// underwaterHeight) for recoverSeconds of game time it is put back on the nearest road point,
// standing, with another splash.
class WaterZone : public engine::ComponentOf<WaterZone> {
public:
    float underwaterHeight = -2;  // world height
    float waterDrag = 1.5f;       // share of the velocity lost per second in the water
    float recoverSeconds = 2;
    std::shared_ptr<engine::SoundClip> splash;
    engine::Ref<engine::SoundSource> splashSource;  // unset: one added to this object
    int recovered = 0;                              // vehicles put back so far

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct Inside {
        engine::Ref<engine::Object> body;
        float underSeconds = 0;
        std::uint64_t lastStep = 0;  // a body of several colliders is handled once a step
    };

    Inside* Find(const engine::Object& body);
    void Splash();

    std::vector<Inside> inside_;
};

}  // namespace game
