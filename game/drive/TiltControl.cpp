#include "game/drive/TiltControl.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace game {

float TiltControl::Steering() const {
    const float half = static_cast<float>(engine::Screen::width()) * 0.5f;
    const float tilt = engine::Input::HasAxis(kTiltAxis)
                           ? engine::Input::GetAxis(kTiltAxis)
                           : (engine::Input::mousePosition().x - half) / half;
    const float magnitude = std::abs(tilt);
    if (!std::isfinite(tilt) || magnitude <= deadZone || deadZone >= 1) {
        return 0;
    }
    // Past the dead zone the steering starts from 0, so the wheel does not jump.
    const float beyond = (magnitude - deadZone) / (1 - deadZone);
    return std::copysign(std::clamp(beyond * sensitivity, 0.0f, 1.0f), tilt);
}

}  // namespace game
