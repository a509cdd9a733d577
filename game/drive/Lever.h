#pragma once

#include "engine/core/Component.h"

namespace game {

// Hands the ignition lever's sprite widget (on its own object) to MakeGame.
class Lever : public engine::ComponentOf<Lever> {
public:
    void OnStart() override;
};

}  // namespace game
