#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/Train.h"

namespace game {

// Slides the train model's doors (every object named "Door..." under this one, inactive models
// included) open while the cab's doors are open and shut again when they close. Visual only: the
// cab's isDoorOpen stays the one state the game reads.
class TrainDoors : public engine::ComponentOf<TrainDoors> {
public:
    engine::Ref<Train> train;     // unset: the cab of the scene (Train::Instance)
    float slideDistance = 1.15f;  // metres along the body, forward
    float slideSeconds = 0.7f;    // from shut to fully open

    // 0 shut, 1 open.
    float openAmount() const { return open_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    struct Leaf {
        engine::Ref<engine::Object> object;
        glm::vec3 closed;
    };
    void Collect(engine::Object& o);

    std::vector<Leaf> leaves_;
    float open_ = 0;
};

}  // namespace game
