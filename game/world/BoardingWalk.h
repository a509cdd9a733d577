#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/Train.h"

namespace game {

// Shows a passenger boarding: when the waiting item is taken (it goes inactive) while the cab's
// doors are open, a walker, a look of its own, sets off from where the item stood towards the
// nearest door ("Door..." objects active under `train`) and vanishes there. Visual only: the
// pick-up has already happened, at the same moment as ever. While it walks, the walker's limbs
// (objects "LegLeft", "LegRight", "ArmLeft", "ArmRight" under it, as the people models have them)
// swing about their hips and shoulders, each leg against its own side's arm.
class BoardingWalk : public engine::ComponentOf<BoardingWalk> {
public:
    engine::Ref<engine::Object> item;    // the waiting passenger
    engine::Ref<engine::Object> walker;  // inactive until a walk
    engine::Ref<engine::Object> train;   // whose active doors are walked to
    engine::Ref<Train> cab;              // unset: Train::Instance
    float walkSpeed = 1.6f;              // metres a second
    float maxSeconds = 3.0f;             // a walk never lasts longer
    float swingDegrees = 28.0f;          // a limb's swing either way of hanging straight
    float strideMetres = 1.3f;           // walked in one swing forth and back (two steps)

    bool walking() const { return walking_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    bool NearestDoor(const glm::vec3& from, glm::vec3* door) const;
    void FindLimbs();
    void SwingLimbs(float phase);

    struct Limb {
        engine::Ref<engine::Object> object;
        glm::quat rest{1, 0, 0, 0};
        float side = 1;  // which way it swings as the phase goes up
    };
    std::vector<Limb> limbs_;
    float distance_ = 0;  // walked this walk, metres

    bool itemWasActive_ = false;
    bool walking_ = false;
    float walked_ = 0;
    glm::vec3 target_{0};
};

}  // namespace game
