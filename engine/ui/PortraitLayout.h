#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Where a UI object sits while the screen is taller than wide: the same fields as its
// RectTransform, used instead of them in portrait. Objects without one keep their one layout.
class PortraitLayout : public ComponentOf<PortraitLayout> {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0, 0};
    glm::vec2 size{100, 100};
    glm::vec2 pivot{0.5f, 0.5f};
};

}  // namespace engine
