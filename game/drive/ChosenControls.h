#pragma once

#include "engine/core/Component.h"

namespace game {

// On the HUD: each time it is shown, it switches the HUD to the control set last chosen in a
// ControlsChooser (GameSettings holds the choice for the run), so the next drive keeps it.
// Without a GameSettings or a HUD it leaves the sets as the scene has them.
class ChosenControls : public engine::ComponentOf<ChosenControls> {
public:
    void OnEnable() override;
};

}  // namespace game
