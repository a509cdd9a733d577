#pragma once

#include "engine/core/Component.h"

namespace game {

// A border: the player driving in is moved respDistanceFromBorder along this
// object's forward axis, whatever way the vehicle faces; its velocity is left
// alone.
class PlayerRespawner : public engine::ComponentOf<PlayerRespawner> {
public:
    float respDistanceFromBorder = 50;  // world units

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
