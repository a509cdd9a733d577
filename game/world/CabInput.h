#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/world/Train.h"

namespace game {

// The cab's levers and doors from the keyboard and a game controller, as the cab's buttons work
// them: the right trigger, W or Up moves the power lever; the left trigger, S or Down the brake
// lever; a pad's A or Space the doors; H the horn. Only while the drive runs (game time moves),
// so the same keys move through the panels of a stopped game.
class CabInput : public engine::ComponentOf<CabInput> {
public:
    engine::Ref<Train> train;  // unset: Train.Instance

    void OnUpdate() override;
};

}  // namespace game
