#pragma once

#include "engine/core/Component.h"
#include "vehicles/VehicleController.h"

namespace testing_support {

// A vehicle controller whose speed the test sets; what a driver feeds it is dropped.
class TestVehicle : public engine::ComponentOf<TestVehicle>, public vehicles::VehicleController {
public:
    float speed = 0;

    float CurrentSpeed() const override { return speed; }
    int CurrentGear() const override { return 0; }
    float MaxSpeed() const override { return 0; }
    void SetMaxSpeed(float) override {}
    void Move(float, float, float, float) override {}
};

}  // namespace testing_support
