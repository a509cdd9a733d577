#pragma once

namespace vehicles {

// What the drive reads and writes of a vehicle, and what an AI driver feeds it: implemented by
// the wheel-physics controller.
class VehicleController {
public:
    virtual ~VehicleController() = default;
    // Miles per hour, never negative.
    virtual float CurrentSpeed() const = 0;
    virtual int CurrentGear() const = 0;
    virtual float MaxSpeed() const = 0;
    virtual void SetMaxSpeed(float mph) = 0;
    // steering -1..1 (negative is left), throttle 0..1 (negative counts as 0), footBrake -1..0
    // (-1 is full braking), handBrake 0..1; values outside are clamped. Held until the next call.
    virtual void Move(float steering, float throttle, float footBrake, float handBrake) = 0;
    // True while the vehicle is in its reverse gear (the speed still reads as positive).
    virtual bool IsReversing() const { return false; }
};

}  // namespace vehicles
