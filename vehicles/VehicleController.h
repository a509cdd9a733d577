#pragma once

namespace vehicles {

// What the drive reads and writes of a vehicle: implemented by the wheel-physics controller.
class VehicleController {
public:
    virtual ~VehicleController() = default;
    // Miles per hour, never negative.
    virtual float CurrentSpeed() const = 0;
    virtual int CurrentGear() const = 0;
    virtual float MaxSpeed() const = 0;
    virtual void SetMaxSpeed(float mph) = 0;
};

}  // namespace vehicles
