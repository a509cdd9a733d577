#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/TextAlignment.h"

namespace engine {

// A text widget of the UI toolkit. Its rectangle comes from the object's RectTransform.
class Label : public ComponentOf<Label> {
public:
    std::string text;
    glm::vec4 color{0.2f, 0.2f, 0.2f, 1};  // RGBA, alpha included
    int fontSize = 24;                     // reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

}  // namespace engine
