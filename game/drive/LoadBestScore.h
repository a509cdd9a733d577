#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// Shows one mode's stored record on any screen, whatever score type the game scene uses.
class LoadBestScore : public engine::ComponentOf<LoadBestScore> {
public:
    std::string recordKey = "BestScore";
    engine::Ref<engine::Label> bestScore;

    void OnStart() override;
};

}  // namespace game
