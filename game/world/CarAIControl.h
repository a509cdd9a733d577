#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PerlinNoise.h"
#include "engine/core/PhysicsBatch.h"
#include "engine/core/Ref.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleControllerRef.h"

namespace vehicles {
class CarController;
}

namespace game {

// The AI driver: each physics step it feeds steering, throttle and brakes into the vehicle
// controller on its object so the vehicle drives at m_Target (normally a progress tracker's
// target), slowing as the target comes close and while turning fast, wandering a little, and
// stepping aside for a second after touching another AI vehicle. canDrive allows throttle;
// handBrake holds the full foot brake. The driving step runs in the engine's CarAIControlBatch,
// after the progress trackers' pass and before the vehicles' own steps.
class CarAIControl : public engine::ComponentOf<CarAIControl> {
public:
    float m_CautiousSpeedFactor = 0.05f;
    float m_CautiousMaxAngle = 50;      // degrees
    float m_CautiousMaxDistance = 100;  // metres
    float m_CautiousAngularVelocityFactor = 30;
    float m_SteerSensitivity = 0.05f;  // steering per degree
    float m_AccelSensitivity = 0.04f;
    float m_BrakeSensitivity = 1;
    float m_LateralWanderDistance = 3;  // metres
    float m_LateralWanderSpeed = 0.1f;
    float m_AccelWanderAmount = 0.1f;
    float m_AccelWanderSpeed = 0.1f;
    bool m_Driving = false;
    engine::Ref<engine::Object> m_Target;
    bool m_StopWhenTargetReached = false;
    float m_ReachTargetThreshold = 2;  // metres

    float m_RandomPerlin = 0;
    vehicles::VehicleControllerRef m_CarController;
    float m_AvoidOtherCarTime = 0;  // game seconds
    float m_AvoidOtherCarSlowdown = 0;
    float m_AvoidPathOffset = 0;  // metres
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    // The last driving step.
    float accel = 0;
    float desiredSpeed = 0;
    float spinningAngle = 0;
    float cautiousnessRequired = 0;
    glm::vec3 delta{0, 0, 0};
    float distanceCautiousFactor = 0;
    glm::vec3 offsetTargetPos{0, 0, 0};
    glm::vec3 localTarget{0, 0, 0};
    float targetAngle = 0;
    float steer = 0;
    float accelBrakeSensitivity = 0;
    // The last contact with another AI vehicle.
    engine::Ref<CarAIControl> otherAI;
    glm::vec3 otherCarLocalDelta{0, 0, 0};
    float otherCarAngle = 0;  // radians
    bool canDrive = false;
    bool handBrake = false;

    void SetTarget(engine::Ref<engine::Object> target);
    void SetDriving(bool state);
    void SetHandbrake(bool state);

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Both run the contact step: it is due in every step the bodies touch, the first included.
    void OnContactEnter(const engine::Contact& contact) override;
    void OnContactStay(const engine::Contact& contact) override;

    engine::PhysicsBatchSlot batchSlot;

private:
    friend class CarAIControlBatch;
    // What a driving step reads through the references, as read now. With `fast`, the
    // controller is that CarController, its speed read from fastBody's velocity.
    struct Resolved {
        vehicles::VehicleController* car = nullptr;
        vehicles::CarController* fast = nullptr;
        const engine::Rigidbody* fastBody = nullptr;
        const engine::Rigidbody* body = nullptr;
        engine::Object* target = nullptr;
    };
    // The step through the references themselves (an empty controller or body throws, as a
    // required reference does).
    void DrivingStep();
    void DrivingStep(const Resolved& r, float now);
    void ContactStep(const engine::Contact& contact);

    // Both wanders read the noise along the row m_RandomPerlin at nearly the same x each step
    // (the very same with equal wander speeds).
    engine::PerlinNoise::Row wander_;
};

}  // namespace game
