#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/NotCopied.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/DriveType.h"
#include "vehicles/VehicleController.h"
#include "vehicles/VehiclePreset.h"

namespace vehicles {

struct CarRig;

// Four wheels on a raycast vehicle over the Rigidbody on the same object (required): front left,
// front right, rear left, rear right. The body's colliders are its chassis; the wheels are rays
// cast down from their suspension points against everything but the own body, so the chassis
// should sit above the wheel contact points. Inputs given by Move are held until the next Move
// and act in every physics step. The foot brake wins over the throttle; with neither, engine
// drag slows the vehicle until it stands. The speed never exceeds topSpeed.
//
// Reverse, for a vehicle that canReverse (a player's car; never a train, never AI traffic): the
// foot brake held for reverseHoldSeconds at a near standstill selects the reverse gear, and then
// the same foot brake drives backwards, up to reverseSpeedFactor times topSpeed. Letting go of it
// brakes to a stand and leaves reverse; the throttle brakes the backward roll and leaves reverse
// for forward. So Move keeps its input ranges: there is no negative throttle.
class CarController : public engine::ComponentOf<CarController>, public VehicleController {
public:
    VehiclePreset preset = VehiclePreset::Car;
    float topSpeed = 100;         // mph
    int gearCount = 5;            // gears spread evenly over 0..topSpeed
    float maxEngineForce = 6000;  // N over the driven wheels at full throttle
    float maxBrakeForce = 15000;  // N over all wheels at full foot brake
    float handBrakeForce = 8000;  // N over the rear wheels at full hand brake
    float engineDrag = 1500;      // N over all wheels while coasting
    DriveType driveType = DriveType::FourWheel;
    float maxSteerAngle = 30;  // degrees of the front wheels at full steering
    // Wheel layout in the object's frame (x right, y up, z forward), centred on its origin,
    // which is the body's centre of mass.
    float wheelBase = 2.6f;         // m between the axles
    float trackWidth = 1.6f;        // m between left and right wheels
    float connectionHeight = 0.5f;  // m, where the suspension meets the body
    float wheelRadius = 0.35f;
    float suspensionRestLength = 0.3f;   // m
    float suspensionStiffness = 20;      // N per m of compression per kg of the body
    float suspensionCompression = 4.4f;  // damping while compressing, per kg
    float suspensionRelaxation = 2.3f;   // damping while extending, per kg
    float frictionSlip = 2.5f;           // tyre grip: most sideways force per newton of load
    float rollInfluence = 0.1f;          // 0 keeps the body level in turns, 1 is physical
    bool canReverse = false;             // the train preset clears it
    float reverseSpeedFactor = 0.25f;    // of topSpeed
    float reverseHoldSeconds = 0.25f;    // braking at a stand before reverse is selected

    // The inputs of the last Move, clamped to their ranges.
    float steerInput = 0;
    float throttleInput = 0;
    float footBrakeInput = 0;
    float handBrakeInput = 0;
    bool reversing = false;    // in the reverse gear
    float standingBraked = 0;  // seconds braked at a stand, towards reverseHoldSeconds

    float CurrentSpeed() const override;
    // CurrentSpeed of a body moving at velocity (m/s): mph, 0 at a near standstill.
    static float SpeedOf(const glm::vec3& velocity);
    // The body CurrentSpeed reads: checked, and the address it holds without the check (for
    // telling a change).
    const engine::Rigidbody* Body() const { return body_.value.Get(); }
    const void* BodyAddress() const { return body_.value.Address(); }
    // What Move reads besides this component (the rig and its chassis), asked for ahead of a
    // call by a caller stepping many vehicles.
    void PrefetchForMove() const {
        __builtin_prefetch(rig_.value.get());
        const char* chassis = reinterpret_cast<const char*>(rigChassis_.value);
        for (int line = 0; line < 5; ++line) {
            __builtin_prefetch(chassis + 64 * line);
        }
    }
    int CurrentGear() const override;
    float MaxSpeed() const override { return topSpeed; }
    void SetMaxSpeed(float mph) override { topSpeed = mph; }
    void Move(float steering, float throttle, float footBrake, float handBrake) override;
    bool IsReversing() const override { return reversing; }
    // topSpeed, or its reverse share while reversing; mph.
    float SpeedLimit() const;
    // Metres per second along the vehicle's forward axis: negative while rolling backwards.
    float ForwardSpeed() const;
    float MaxSteerAngle() const { return maxSteerAngle; }
    // Heavy, slow, gentle steering; sets the body's mass too.
    void ApplyTrainPreset();
    // Wheels whose ray found ground in the last step.
    int WheelsOnGround() const;

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnDisable() override;

private:
    friend struct CarRig;
    void Attach();
    void Detach();
    // Wakes the body when the held inputs drive it; the wheels take the inputs in the step.
    void WakeForInputs();
    // Selects or leaves reverse from the held inputs and the motion; true when it changed.
    bool UpdateGearDirection(float dt);

    // What the wheels were made for: a change of any of it makes them anew.
    struct RigGeometry {
        float wheelBase, trackWidth, connectionHeight, wheelRadius, restLength, stiffness,
            compression, relaxation, frictionSlip, rollInfluence, mass;
        friend bool operator==(const RigGeometry&, const RigGeometry&) = default;
    };
    static RigGeometry GeometryOf(const CarController& c, const engine::Rigidbody& rb);

    engine::NotCopied<engine::Ref<engine::Rigidbody>> body_;
    engine::NotCopied<std::shared_ptr<CarRig>> rig_;
    // The rig's body and geometry, kept beside it so the step's check reads this component and
    // its body only.
    engine::NotCopied<btRigidBody*> rigChassis_;
    engine::NotCopied<RigGeometry> rigGeometry_;
};

}  // namespace vehicles
