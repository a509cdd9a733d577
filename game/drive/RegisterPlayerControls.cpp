/*
 * Describes the player's vehicle input components to the registry, so their members can be reached
 * by name. Stored values are registered with Field, actions with Op, and values that come from a
 * const getter with AddReadOnly. AddReadOnly is a free function that takes the result of Add,
 * which is why some results are kept in a local variable instead of being chained to the end.
 */
#include "game/drive/RegisterPlayerControls.h"

#include "engine/data/Property.h"
#include "engine/data/Registry.h"
#include "game/drive/CarRecovery.h"
#include "game/drive/ChosenControls.h"
#include "game/drive/HoldButton.h"
#include "game/drive/PlayerCarInput.h"
#include "game/drive/TiltControl.h"

namespace game {

void RegisterPlayerControls(engine::Registry& registry) {
    auto hold = registry.Add<HoldButton>("HoldButton");
    // The held state has no Field entry: by name it can be read here and changed through Press and
    // Release.
    AddReadOnly(hold, "isHeld", &HoldButton::IsHeld);
    hold.Op("Press", &HoldButton::Press).Op("Release", &HoldButton::Release);

    auto tilt = registry.Add<TiltControl>("TiltControl");
    tilt.Field("sensitivity", &TiltControl::sensitivity).Field("deadZone", &TiltControl::deadZone);
    // Steering works out its result from the input at each read. With the defaults, a tilt of 0.5
    // gives (0.5 - 0.05) / 0.95 * 1.5, about 0.71.
    AddReadOnly(tilt, "steering", &TiltControl::Steering);

    using P = PlayerCarInput;
    registry.Add<P>("PlayerCarInput")
        .Field("car", &P::car)
        .Field("useKeys", &P::useKeys)
        .Field("steerSpeed", &P::steerSpeed)
        .Field("leftButtons", &P::leftButtons)
        .Field("rightButtons", &P::rightButtons)
        .Field("gasButtons", &P::gasButtons)
        .Field("brakeButtons", &P::brakeButtons)
        .Field("handBrakeButtons", &P::handBrakeButtons)
        .Field("tilt", &P::tilt)
        .Field("steering", &P::steering)
        .Field("throttle", &P::throttle)
        .Field("footBrake", &P::footBrake)
        .Field("handBrake", &P::handBrake);

    // Registered by type name alone, with no members to reach.
    registry.Add<ChosenControls>("ChosenControls");

    auto recovery = registry.Add<CarRecovery>("CarRecovery");
    recovery.Field("resetButton", &CarRecovery::resetButton)
        .Field("stuckSeconds", &CarRecovery::stuckSeconds)
        .Field("progressMetres", &CarRecovery::progressMetres)
        .Field("stuckTime", &CarRecovery::stuckTime)
        .Field("resets", &CarRecovery::resets)
        .Op("Reset", &CarRecovery::Reset);
    AddReadOnly(recovery, "isStuck", &CarRecovery::IsStuck);
}

}  // namespace game
