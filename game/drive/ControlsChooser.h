#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// A panel that records the player's control choice in GameSettings; it switches no control set.
class ControlsChooser : public engine::ComponentOf<ControlsChooser> {
public:
    engine::Ref<engine::Object> controlsContainer;

    void OpenControlsChooser();
    void CloseControlsChooser();
    void SelectAcceleration();
    void SelectSimpleControls();
};

}  // namespace game
