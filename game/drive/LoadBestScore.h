#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// Shows the stored record on any screen, whatever score type the game scene uses.
class LoadBestScore : public engine::ComponentOf<LoadBestScore> {
public:
    engine::Ref<engine::Label> bestScore;

    void OnStart() override;
};

}  // namespace game
