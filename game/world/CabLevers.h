#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/Train.h"

namespace game {

// Throws the cab model's levers (every object named "PowerLever" or "BrakeLever" under this one,
// inactive models included) forward while the cab's accelerate or brake lever is on, and back
// when it is off, so a press on the HUD shows in the cab too. Visual only: the cab's isAccel and
// isBreak stay the states the game reads.
class CabLevers : public engine::ComponentOf<CabLevers> {
public:
    engine::Ref<Train> train;  // unset: the cab of the scene (Train::Instance)
    float throwDegrees = 40;   // from off (leaning back) to on (leaning forward)
    float throwSeconds = 0.18f;

    // 0 off, 1 on.
    float powerAmount() const { return power_; }
    float brakeAmount() const { return brake_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    struct Handle {
        engine::Ref<engine::Object> object;
        glm::quat upright;
        bool power;
    };
    void Collect(engine::Object& o);

    std::vector<Handle> handles_;
    float power_ = -1;  // -1: not placed yet, the first frame places them without a swing
    float brake_ = -1;
};

}  // namespace game
