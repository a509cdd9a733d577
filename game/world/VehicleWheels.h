#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

// Turns a vehicle model's wheels (every object named "Wheel..." under this one, inactive models
// included) with the vehicle's speed, and its front wheels ("WheelF...") with its steering when
// steerFrontWheels is set. Visual only.
class VehicleWheels : public engine::ComponentOf<VehicleWheels> {
public:
    vehicles::VehicleControllerRef car;  // unset: the vehicle controller on this object
    float wheelRadius = 0.36f;           // metres
    bool steerFrontWheels = true;

    void OnStart() override;
    void OnUpdate() override;

    // Degrees each wheel has rolled, and the front wheels' steering angle, this frame.
    float rolledDegrees() const { return rolled_; }
    float steerDegrees() const { return steer_; }

private:
    struct Wheel {
        engine::Ref<engine::Object> object;
        glm::quat rest;
        bool front;
    };
    void Collect(engine::Object& o);

    std::vector<Wheel> wheels_;
    float rolled_ = 0;
    float steer_ = 0;
};

}  // namespace game
