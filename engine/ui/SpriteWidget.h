#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

// The sprite widget (registered as "Sprite"): draws a sprite image tinted by color, filled
// horizontally from the left up to fillAmount.
class SpriteWidget : public ComponentOf<SpriteWidget> {
public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1, 1, 1, 1};  // RGBA tint
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0

private:
    float fillAmount_ = 1;
};

}  // namespace engine
