#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// Picks the wide-screen or the tablet camera once, from the screen's shape when the scene
// starts: 1.6 (16:10) and wider is wide.
class CheckAspectRatio : public engine::ComponentOf<CheckAspectRatio> {
public:
    engine::Ref<engine::Object> CameraHD;
    engine::Ref<engine::Object> CameraTablet;
    float aspectRatio = 0;  // width / height as measured; never read for the choice

    void OnStart() override;
};

}  // namespace game
