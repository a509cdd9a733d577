#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/TextAlignment.h"

namespace engine {

// The engine's own text element, a second kind of label: the same look as Label, a distinct
// type because scenes and components address the two separately.
class EngineText : public ComponentOf<EngineText> {
public:
    std::string text;
    glm::vec4 color{1, 1, 1, 1};  // RGBA, alpha included
    int fontSize = 24;            // reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

}  // namespace engine
