#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/Train.h"

namespace game {

// Shows a passenger boarding: when the waiting item is taken (it goes inactive) while the cab's
// doors are open, a walker, a look of its own, sets off from where the item stood towards the
// nearest door ("Door..." objects active under `train`) and vanishes there. Visual only: the
// pick-up has already happened, at the same moment as ever.
class BoardingWalk : public engine::ComponentOf<BoardingWalk> {
public:
    engine::Ref<engine::Object> item;    // the waiting passenger
    engine::Ref<engine::Object> walker;  // inactive until a walk
    engine::Ref<engine::Object> train;   // whose active doors are walked to
    engine::Ref<Train> cab;              // unset: Train::Instance
    float walkSpeed = 1.6f;              // metres a second
    float maxSeconds = 3.0f;             // a walk never lasts longer

    bool walking() const { return walking_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    bool NearestDoor(const glm::vec3& from, glm::vec3* door) const;

    bool itemWasActive_ = false;
    bool walking_ = false;
    float walked_ = 0;
    glm::vec3 target_{0};
};

}  // namespace game
