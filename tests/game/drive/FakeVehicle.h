#pragma once

#include "engine/core/Component.h"
#include "vehicles/VehicleController.h"

namespace testing_support {

// A vehicle controller whose speed and gear the test sets.
class FakeVehicle : public engine::ComponentOf<FakeVehicle>, public vehicles::VehicleController {
public:
    float speed = 0;
    int gear = 0;
    float maxSpeed = 0;

    float CurrentSpeed() const override { return speed; }
    int CurrentGear() const override { return gear; }
    float MaxSpeed() const override { return maxSpeed; }
    void SetMaxSpeed(float mph) override { maxSpeed = mph; }
    void Move(float, float, float, float) override {}
};

}  // namespace testing_support
