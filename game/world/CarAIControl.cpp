/*
 * Steers a vehicle at a target by working out, each step, a wanted speed and an aim point and
 * handing the controller steering, throttle and brake. OnCreate resolves the controller and body,
 * and joining the batch is what gets the driver stepped. Contacts do not drive the vehicle
 * themselves: ContactStep leaves a slowdown, a side offset and an end time in members, which later
 * steps read until that time passes.
 */
#include "game/world/CarAIControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/PerlinNoise.h"
#include "engine/core/Random.h"
#include "game/world/CarAIControlBatch.h"
#include "vehicles/CarController.h"

namespace game {

namespace {
float Now() {
    return static_cast<float>(engine::Engine::Get().time().time);
}
}  // namespace

void CarAIControl::SetTarget(engine::Ref<engine::Object> target) {
    m_Target = target;
    m_Driving = true;
}

// Only accel is gated: without canDrive it is 0, braking included, while steering goes on.
void CarAIControl::SetDriving(bool state) {
    canDrive = state;
}

void CarAIControl::SetHandbrake(bool state) {
    handBrake = state;
}

void CarAIControl::OnCreate() {
    m_CarController = vehicles::VehicleControllerRef::On(object());
    m_RandomPerlin = engine::Random::Value() * 100;
    m_Rigidbody = object().GetComponent<engine::Rigidbody>();
}

void CarAIControl::OnStart() {
    engine::Engine::Get().PhysicsBatchOf<CarAIControlBatch>().Join(*this);
}

void CarAIControl::OnEnable() {
    // Before the start, joining is left to OnStart, so a driver does not join twice.
    if (HasStarted()) {
        engine::Engine::Get().PhysicsBatchOf<CarAIControlBatch>().Join(*this);
    }
}

void CarAIControl::OnDisable() {
    // OnDestroy comes here too, perhaps after a disable has already left the batch, and at
    // shutdown the engine may be gone.
    if (batchSlot.InBatch() && engine::Engine::Exists()) {
        engine::Engine::Get().PhysicsBatchOf<CarAIControlBatch>().Leave(*this);
    }
}

void CarAIControl::OnDestroy() {
    OnDisable();
}

void CarAIControl::DrivingStep() {
    Resolved r;
    r.car = &m_CarController.Required();
    r.body = m_Rigidbody.Get();
    r.target = m_Target.Get();
    DrivingStep(r, Now());
}

// CarAIControlBatch::Lanes::DriveBlock applies the same rules to drivers taken in blocks, so a
// change here is needed there too, or the two would drive differently.
void CarAIControl::DrivingStep(const Resolved& r, float now) {
    using engine::math::Clamp;
    using engine::math::Clamp01;
    engine::Object* target = r.target;
    vehicles::VehicleController& car = *r.car;
    auto move = [&](float steering, float throttle, float footBrake, float handBrake) {
        if (r.fast) {
            r.fast->vehicles::CarController::Move(steering, throttle, footBrake, handBrake);
        } else {
            car.Move(steering, throttle, footBrake, handBrake);
        }
    };
    if (!target || !m_Driving) {
        move(0, 0, -1, 1);
        return;
    }
    const engine::Object& me = object();
    const engine::Transform& self = me.transform();
    const engine::Transform& aim = target->transform();
    // The target under this root vehicle, as a progress tracker places it: its world pose from
    // the two local poses (both rotations of unit length), and the aim point's local position
    // from the target's without a round trip through the world frame.
    const bool under = target->parent() == &me && !me.parent();
    glm::vec3 position, aimPosition, aimRight;
    glm::vec3 aimLocal(0), aimLocalRight(0), scale(1);  // read only under a root
    if (under) {
        position = self.localPosition();
        const glm::quat q = self.localRotation();
        scale = self.localScale();
        aimLocal = aim.localPosition();
        aimLocalRight = engine::math::RightAxis(aim.localRotation());
        aimPosition = position + q * (scale * aimLocal);
        aimRight = q * aimLocalRight;
    } else {
        position = self.position();
        aimPosition = aim.position();
        aimRight = aim.right();
    }

    const float top = r.fast ? r.fast->topSpeed : car.MaxSpeed();
    delta = aimPosition - position;
    const float distance = glm::length(delta);
    // 1 at the target and 0 from m_CautiousMaxDistance on: with 100 m, 25 m away gives 0.75.
    distanceCautiousFactor =
        m_CautiousMaxDistance == 0
            ? 0
            : Clamp01((distance - m_CautiousMaxDistance) / (0 - m_CautiousMaxDistance));
    const engine::Rigidbody& body = r.body ? *r.body : m_Rigidbody.Required();  // throws if empty
    spinningAngle = glm::length(body.angularVelocity) * m_CautiousAngularVelocityFactor;
    const float turning = m_CautiousMaxAngle == 0 ? 0 : Clamp01(spinningAngle / m_CautiousMaxAngle);
    cautiousnessRequired = std::max(turning, distanceCautiousFactor);
    // The greater caution decides: 0.75 with a speed factor of 0.05 leaves 1 - 0.95 * 0.75 =
    // 0.2875 of top.
    desiredSpeed = top + (top * m_CautiousSpeedFactor - top) * Clamp01(cautiousnessRequired);

    // Both wanders read the same noise when their speeds are equal (the defaults).
    const float lateralX = now * m_LateralWanderSpeed;
    const float accelX = now * m_AccelWanderSpeed;
    float accelNoise = 0;
    bool accelNoiseRead = false;
    float side;  // metres along the target's right axis
    if (now < m_AvoidOtherCarTime) {
        desiredSpeed *= m_AvoidOtherCarSlowdown;
        side = m_AvoidPathOffset;
    } else {
        const float noise = wander_.At(lateralX, m_RandomPerlin);
        if (lateralX == accelX) {
            accelNoise = noise;
            accelNoiseRead = true;
        }
        side = (2 * noise - 1) * m_LateralWanderDistance;
    }
    offsetTargetPos = aimPosition + aimRight * side;

    const float v =
        r.fastBody ? vehicles::CarController::SpeedOf(r.fastBody->velocity) : car.CurrentSpeed();
    // At the defaults, being 25 too slow gives full throttle, but only 1 too fast gives full
    // brake.
    accelBrakeSensitivity = desiredSpeed < v ? m_BrakeSensitivity : m_AccelSensitivity;
    accel = canDrive ? Clamp((desiredSpeed - v) * accelBrakeSensitivity, -1.0f, 1.0f) : 0;
    if (!accelNoiseRead) {
        accelNoise = wander_.At(accelX, m_RandomPerlin);
    }
    accel *= (1 - m_AccelWanderAmount) + accelNoise * m_AccelWanderAmount;

    // side is in world metres, so under a root it is divided by the scale: 3 m at scale 2 is 1.5
    // local.
    localTarget = under ? aimLocal + aimLocalRight * side / scale
                        : self.InverseTransformPoint(offsetTargetPos);
    targetAngle = engine::math::Atan2(localTarget.x, localTarget.z) * 57.29578f;
    // At 0.05 per degree, full steering is reached 20 degrees off the aim.
    steer = Clamp(targetAngle * m_SteerSensitivity, -1.0f, 1.0f);
    if (v < 0) {
        steer = -steer;
    }

    move(steer, accel, handBrake ? -1.0f : 0.0f, 0);

    // Tested after the move, so braking begins with the next step, and the driver stays stopped
    // until SetTarget or another write to m_Driving.
    if (m_StopWhenTargetReached && glm::length(localTarget) < m_ReachTargetThreshold) {
        m_Driving = false;
    }
}

void CarAIControl::OnContactEnter(const engine::Contact& contact) {
    ContactStep(contact);
}

void CarAIControl::OnContactStay(const engine::Contact& contact) {
    ContactStep(contact);
}

void CarAIControl::ContactStep(const engine::Contact& contact) {
    if (!contact.rigidbody) {
        return;
    }
    CarAIControl* other = contact.rigidbody->object().GetComponent<CarAIControl>();
    if (!other) {
        return;
    }
    otherAI = other;

    // Renewed while the vehicles touch, so the second runs from the last contact.
    m_AvoidOtherCarTime = Now() + 1;

    const glm::vec3 otherPosition = other->transform().position();
    const glm::vec3 toOther = otherPosition - transform().position();
    // Only a vehicle with the other in front slows: nose to tail, the rear one halves its wanted
    // speed and the front one keeps it.
    m_AvoidOtherCarSlowdown = engine::math::Angle(transform().forward(), toOther) < 90 ? 0.5f : 1;

    otherCarLocalDelta = transform().InverseTransformPoint(otherPosition);
    otherCarAngle = std::atan2(otherCarLocalDelta.x, otherCarLocalDelta.z);

    // Steps away from the other: one on the right (angle 0 or more) gives minus
    // m_LateralWanderDistance, so 3 m to the left.
    m_AvoidPathOffset = m_LateralWanderDistance * (otherCarAngle >= 0 ? -1.0f : 1.0f);
}

}  // namespace game
