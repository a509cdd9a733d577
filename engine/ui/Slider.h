#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A slider widget showing a value in 0..1.
class Slider : public ComponentOf<Slider> {
public:
    bool interactable = true;
    glm::vec4 fillColor{0.92f, 0.92f, 0.92f, 0.95f};  // the part up to the value, RGBA
    glm::vec4 trackColor{0.08f, 0.08f, 0.08f, 0.6f};  // the rest

    float value() const { return value_; }
    void SetValue(float value);  // clamped to 0..1; NaN reads as 0

private:
    float value_ = 0;
};

}  // namespace engine
