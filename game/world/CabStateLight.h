#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteWidget.h"
#include "game/world/Train.h"

namespace game {

// Lights a HUD button while the cab state it works is on, so a control set without the levers'
// pictures (the compact one) still shows at a glance whether the power, the brake or the doors
// are on.
class CabStateLight : public engine::ComponentOf<CabStateLight> {
public:
    engine::Ref<Train> train;                 // unset: the cab of the scene (Train::Instance)
    engine::Ref<engine::SpriteWidget> face;   // unset: the sprite on this object
    std::string state = "power";              // "power", "brake" or "doors"
    glm::vec4 onColor{0.3f, 0.8f, 0.35f, 1};  // while the state is on
    glm::vec4 offColor{1, 1, 1, 1};

    void OnStart() override;
    void OnUpdate() override;

private:
    enum class Watched { Unknown, Power, Brake, Doors };
    Watched watched_ = Watched::Unknown;
};

}  // namespace game
