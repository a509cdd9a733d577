#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// A score pop-up: drifts by the same step every frame and fades out over fadeTime seconds of
// game time, then removes its object.
class ScoreTextScript : public engine::ComponentOf<ScoreTextScript> {
public:
    float fadeTime = 1;                // seconds
    float startTime = 0;               // game time when it started
    glm::vec3 moveDirection{0, 0, 0};  // the step of one frame, along its own axes
    engine::Ref<engine::Label> label;  // the label on its own object, taken when it starts

    void OnStart() override;
    void OnUpdate() override;

private:
    float shadowAlpha_ = 0;  // the label's shadow fades with its text from this
};

}  // namespace game
