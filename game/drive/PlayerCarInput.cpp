/*
 * Merges keys, on-screen buttons, pad and tilt into one set of driving values each frame and hands
 * them to the vehicle controller. Steering takes a single source by priority: keys and buttons,
 * then the stick, then the tilt. Throttle and foot brake take full strength from a key or button,
 * else the trigger's amount.
 */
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

// Empty entries in the list are skipped.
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
        // Warns once per component rather than every frame.
        if (!warned_) {
            warned_ = true;
            engine::Log::Warning(fmt::format("PlayerCarInput on {}: no vehicle controller to drive",
                                             object().Path()));
        }
        return;
    }
    const bool left = KeyDown("left", "a") || AnyHeld(leftButtons);
    const bool right = KeyDown("right", "d") || AnyHeld(rightButtons);
    // Left and right together cancel to 0, which also lets the stick or tilt steer.
    const float wanted = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // A pad's stick steers as far as it is pushed, at once, as a wheel would.
    const float stick = engine::Input::GetAxis("Pad LeftX");
    if (wanted == 0 && stick != 0) {
        steering = std::clamp(stick, -1.0f, 1.0f);
    } else if (wanted == 0 && tilt && tilt->IsActiveAndEnabled()) {
        steering = tilt->Steering();
    } else {
        // At steerSpeed 3 and a frame of 0.02 s the wheel moves 0.06, so straight to full lock
        // takes a third of a second. The min and max stop it exactly at the wanted value.
        const float step = steerSpeed * engine::Engine::Get().time().deltaTime;
        steering = wanted > steering ? std::min(wanted, steering + step)
                                     : std::max(wanted, steering - step);
    }
    // The pad's triggers as far as they are pressed; a key or a pedal is all the way.
    throttle = KeyDown("up", "w") || AnyHeld(gasButtons)
                   ? 1.0f
                   : std::clamp(engine::Input::GetAxis("Pad RightTrigger"), 0.0f, 1.0f);
    // The foot brake is passed as a negative amount, -1 being fully pressed.
    footBrake = KeyDown("down", "s") || AnyHeld(brakeButtons)
                    ? -1.0f
                    : -std::clamp(engine::Input::GetAxis("Pad LeftTrigger"), 0.0f, 1.0f);
    handBrake = (useKeys && engine::Input::GetKey("space")) || AnyHeld(handBrakeButtons) ||
                        engine::Input::GetKey("pad a")
                    ? 1.0f
                    : 0.0f;
    car->Move(steering, throttle, footBrake, handBrake);
}

}  // namespace game
