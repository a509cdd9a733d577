#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteWidget.h"
#include "game/drive/MakeGame.h"

namespace game {

// A steering-wheel widget bound to the drive. It animates nothing: the wheel image and its
// smoothing factor stay as the scene sets them.
class Rudder : public engine::ComponentOf<Rudder> {
public:
    engine::Ref<engine::SpriteWidget> rudder;
    float smooth = 0;
    engine::Ref<MakeGame> GS;  // taken from MakeGame::Instance when it starts

    void OnStart() override;
};

}  // namespace game
