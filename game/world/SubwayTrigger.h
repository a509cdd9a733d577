#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// Swaps the world between street and subway when the player drives through:
// subwayObjects take activeState, deactivateObjects the opposite.
class SubwayTrigger : public engine::ComponentOf<SubwayTrigger> {
public:
    bool activeState = false;
    std::vector<engine::Ref<engine::Object>> subwayObjects;
    std::vector<engine::Ref<engine::Object>> deactivateObjects;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Activate(bool flag);
};

}  // namespace game
