#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/drive/HoldButton.h"
#include "game/drive/TiltControl.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

// The player's driving of a road vehicle, fed each frame into its vehicle controller's Move:
// the keys (up/W throttle, down/S foot brake, left/A and right/D steering, space hand brake),
// a game controller (left stick steering, right trigger throttle, left trigger foot brake, A hand
// brake), the buttons of the on-screen sets and the tilt of the accelerometer set. A set the HUD hides
// holds no button and does not tilt, so the set shown is the one that drives, beside the keys.
//
// Keys and buttons turn the wheel at steerSpeed towards full lock and back to straight; the tilt
// sets it at once, as a held device would. Reverse is the vehicle controller's: the brake (key,
// pedal of either set) held at a stand backs the car up, so every set reaches it.
class PlayerCarInput : public engine::ComponentOf<PlayerCarInput> {
public:
    vehicles::VehicleControllerRef car;  // unset: the vehicle controller on this object
    bool useKeys = true;
    float steerSpeed = 3;  // steering units per second of game time
    std::vector<engine::Ref<HoldButton>> leftButtons;
    std::vector<engine::Ref<HoldButton>> rightButtons;
    std::vector<engine::Ref<HoldButton>> gasButtons;
    std::vector<engine::Ref<HoldButton>> brakeButtons;
    std::vector<engine::Ref<HoldButton>> handBrakeButtons;
    engine::Ref<TiltControl> tilt;  // steers while its object is active

    // What the last frame fed to Move.
    float steering = 0;
    float throttle = 0;
    float footBrake = 0;
    float handBrake = 0;

    void OnCreate() override;
    void OnUpdate() override;

private:
    static bool AnyHeld(const std::vector<engine::Ref<HoldButton>>& buttons);
    bool KeyDown(const char* arrow, const char* letter) const;

    bool warned_ = false;
};

}  // namespace game
