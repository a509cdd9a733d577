#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// Keeps everything in the world, one per scene: a body that falls below floorHeight is put back
// on the nearest road point, and a vehicle that lies on its side or roof, all but still, for
// flipSeconds stands itself up again where it is. Looks every checkSeconds of game time, so a
// scene of many bodies pays little for it.
class WorldEdge : public engine::ComponentOf<WorldEdge> {
public:
    float floorHeight = -25;  // world height below which a body has left the world
    float flipSeconds = 3;
    float checkSeconds = 0.25f;
    int putBack = 0;  // bodies put back from below the world so far
    int righted = 0;  // vehicles stood up again so far

    void OnPhysicsStep() override;

private:
    struct Flipped {
        engine::Ref<engine::Object> vehicle;
        float seconds = 0;
    };

    void Check(float dt);

    float sinceCheck_ = 0;
    std::vector<Flipped> flipped_;
};

}  // namespace game
