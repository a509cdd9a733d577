#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// On the player's car: when the player has pressed the pedals for stuckSeconds of game time
// without the car getting anywhere (nose against a wall, on its roof), the Reset button comes
// up; pressing it puts the car back on the nearest road point. The button goes again once the
// car moves on by itself.
class CarRecovery : public engine::ComponentOf<CarRecovery> {
public:
    engine::Ref<engine::Object> resetButton;  // shown while stuck
    float stuckSeconds = 3;
    float progressMetres = 2;  // moving this far from where it was counts as getting somewhere
    float stuckTime = 0;       // seconds of pedals without progress
    int resets = 0;            // times Reset put the car back

    bool IsStuck() const { return stuckTime >= stuckSeconds; }
    // Bound to the Reset button.
    void Reset();

    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowButton(bool shown);
    bool PedalsPressed() const;

    glm::vec3 anchor_{0, 0, 0};
};

}  // namespace game
