/*
 * Records each wheel's rest rotation at start, then every frame adds the distance covered to one
 * shared roll angle and rebuilds the wheels from their rest poses. Steering is read only from a
 * CarController; with another kind of controller the angle stays 0.
 */
#include "game/world/VehicleWheels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "vehicles/CarController.h"

namespace game {

namespace {

constexpr float kMetresPerSecondPerMph = 0.44704f;

}  // namespace

void VehicleWheels::Collect(engine::Object& o) {
    for (const auto& child : o.children()) {
        const std::string& name = child->name();
        // "WheelFL" counts as a front wheel and "WheelRL" does not; the size check keeps a plain
        // "Wheel" from being read past its name.
        if (name.rfind("Wheel", 0) == 0) {
            wheels_.push_back({engine::Ref<engine::Object>(child.get()),
                               child->transform().localRotation(),
                               name.size() > 5 && name[5] == 'F'});
        }
        Collect(*child);
    }
}

void VehicleWheels::OnStart() {
    wheels_.clear();
    Collect(object());
    if (!car) {
        car = vehicles::VehicleControllerRef::On(object());
    }
}

void VehicleWheels::OnUpdate() {
    vehicles::VehicleController* vehicle = car.Get();
    if (!vehicle) {
        return;
    }
    const float metres =
        vehicle->CurrentSpeed() * kMetresPerSecondPerMph * engine::Engine::Get().time().deltaTime;
    // Distance over radius is the angle in radians: 10 mph for 0.02 s is 0.089 m, or about 14
    // degrees at a radius of 0.36. Wrapping at 360 keeps the sum small enough for float precision.
    rolled_ = std::fmod(rolled_ + glm::degrees(metres / std::max(wheelRadius, 0.01f)), 360.0f);
    steer_ = 0;
    if (steerFrontWheels) {
        if (const auto* c = dynamic_cast<const vehicles::CarController*>(car.component())) {
            steer_ = std::clamp(c->steerInput, -1.0f, 1.0f) * c->MaxSteerAngle();
        }
    }
    const glm::quat roll = glm::angleAxis(glm::radians(rolled_), glm::vec3(1, 0, 0));
    const glm::quat turn = glm::angleAxis(glm::radians(steer_), glm::vec3(0, 1, 0));
    for (const Wheel& w : wheels_) {
        if (engine::Object* o = w.object.Get()) {
            // The roll applies first, about the axle, and the turn then swings the rolled wheel;
            // in the other order the steering axis would tip over as the wheel rolls.
            o->transform().SetLocalRotation(w.rest * (w.front ? turn * roll : roll));
        }
    }
}

}  // namespace game
