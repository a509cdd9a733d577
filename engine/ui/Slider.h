#pragma once

#include "engine/core/Component.h"

namespace engine {

// A slider widget showing a value in 0..1.
class Slider : public ComponentOf<Slider> {
public:
    bool interactable = true;

    float value() const { return value_; }
    void SetValue(float value);  // clamped to 0..1; NaN reads as 0

private:
    float value_ = 0;
};

}  // namespace engine
