#pragma once

#include "engine/core/Component.h"

namespace game {

// The accelerometer set's steering. On desktop the mouse's horizontal position across the window
// stands for the device's tilt: the centre is upright, the edges fully tilted.
class TiltControl : public engine::ComponentOf<TiltControl> {
public:
    float sensitivity = 1.5f;  // steering at the window's edge, before the limit of 1
    float deadZone = 0.05f;    // share of half the width around the centre that steers nothing

    // The device's tilt where one is reported ("Tilt X", -1 to 1), else the pointer's horizontal
    // position across the window (a desktop's stand-in). -1 (left) to 1 (right).
    static constexpr const char* kTiltAxis = "Tilt X";
    float Steering() const;
};

}  // namespace game
