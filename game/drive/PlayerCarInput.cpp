#include "game/drive/PlayerCarInput.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Input.h"

namespace game {

void PlayerCarInput::OnCreate() {
    if (!car) {
        car = vehicles::VehicleControllerRef::On(object());
    }
}

bool PlayerCarInput::AnyHeld(const std::vector<engine::Ref<HoldButton>>& buttons) {
    for (const engine::Ref<HoldButton>& b : buttons) {
        if (b && b->IsHeld()) {
            return true;
        }
    }
    return false;
}

bool PlayerCarInput::KeyDown(const char* arrow, const char* letter) const {
    return useKeys && (engine::Input::GetKey(arrow) || engine::Input::GetKey(letter));
}

void PlayerCarInput::OnUpdate() {
    if (!car) {
        if (!warned_) {
            warned_ = true;
            engine::Log::Warning(fmt::format("PlayerCarInput on {}: no vehicle controller to drive",
                                             object().Path()));
        }
        return;
    }
    const bool left = KeyDown("left", "a") || AnyHeld(leftButtons);
    const bool right = KeyDown("right", "d") || AnyHeld(rightButtons);
    const float wanted = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    if (wanted == 0 && tilt && tilt->IsActiveAndEnabled()) {
        steering = tilt->Steering();
    } else {
        const float step = steerSpeed * engine::Engine::Get().time().deltaTime;
        steering = wanted > steering ? std::min(wanted, steering + step)
                                     : std::max(wanted, steering - step);
    }
    throttle = KeyDown("up", "w") || AnyHeld(gasButtons) ? 1.0f : 0.0f;
    footBrake = KeyDown("down", "s") || AnyHeld(brakeButtons) ? -1.0f : 0.0f;
    handBrake =
        (useKeys && engine::Input::GetKey("space")) || AnyHeld(handBrakeButtons) ? 1.0f : 0.0f;
    car->Move(steering, throttle, footBrake, handBrake);
}

}  // namespace game
