#pragma once

// For the vehicle package's wheel code (its .cpp files use Bullet directly).
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstddef>
#include <vector>

namespace engine {

// Bullet's raycast vehicle with its rules kept and three costs gone:
// - The wheels' drawing poses are made only when asked for (WheelPose), not in every step for
//   every vehicle: Bullet's step needs of them only the steered axle its friction works along,
//   which is all this vehicle works out.
// - Wheels on the ground push against a fixed body of its own that nothing writes, so vehicles
//   may step on several threads at once (see PhysicsWorld::AddBodyAction).
// - The step reads and writes a compact record per wheel (what it uses, in the order it does)
//   instead of Bullet's btWheelInfo, nearly 300 bytes over five cache lines: with thousands of
//   vehicles, the wheels were a fifth of the memory a step has to bring in.
//
// The records are made from Bullet's wheels (addWheel, and any fields set on the btWheelInfo it
// returns) before the first step, and again whenever the number of wheels changes. From then
// on the inputs go through this class's setters (the ones of btRaycastVehicle's names write both
// records; SetWheelSteering and SetWheelDrive only this one's), and what the step found is read
// through its getters. getWheelInfo shows the wheels as they were added, until SyncWheelInfo writes
// the step's state into them as Bullet's own step would have left it. getCurrentSpeedKmHour is not
// kept up: the body's velocity says the same.
class WheelVehicle : public btRaycastVehicle {
public:
    WheelVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* rays)
        : btRaycastVehicle(tuning, chassis, rays), rays_(rays) {}
    WheelVehicle(const WheelVehicle&) = delete;
    WheelVehicle& operator=(const WheelVehicle&) = delete;

    void updateVehicle(btScalar step) override;
    // Bullet's wheel friction on the compact records, the same sums in the same order, without
    // its four arrays resized in every step or a pass over the wheels per part.
    void ApplyFriction(btScalar step);
    // Bullet's suspension forces on the compact records.
    void ApplySuspension();

    // The inputs, as Bullet's setters of the same names take them (hiding those).
    void setSteeringValue(btScalar steering, int wheel);
    void applyEngineForce(btScalar force, int wheel);
    void setBrake(btScalar brake, int wheel);
    // Into the compact record only: the calls a step's inputs take.
    void SetWheelSteering(int wheel, btScalar steering) { Record(wheel).steering = steering; }
    void SetWheelDrive(int wheel, btScalar engineForce, btScalar brake) {
        Wheel& w = Record(wheel);
        w.engineForce = engineForce;
        w.brake = brake;
    }

    // What the last step found.
    bool WheelOnGround(int wheel) const { return Record(wheel).inContact; }
    btScalar WheelSkid(int wheel) const { return Record(wheel).skid; }
    btScalar WheelSuspensionLength(int wheel) const { return Record(wheel).suspensionLength; }

    // Writes the records into Bullet's wheels: the inputs, and every field Bullet's own step
    // would have left there (contact, suspension, friction axle, skid, spin).
    void SyncWheelInfo();

    // Where to draw wheel i now (as Bullet's updateWheelTransform places it), in world space.
    // Changes nothing the next step reads.
    const btTransform& WheelPose(int i);

    // The records' first byte and their length, to ask for them ahead of a step.
    const void* HotBegin() const { return &rays_; }
    std::size_t HotBytes() const;

private:
    // A wheel's record: first what the ray cast reads, then what it leaves for the suspension,
    // the friction and the spin, each group in the order the step reaches it.
    struct Wheel {
        float point[3];      // the suspension's top, in the chassis frame
        float direction[3];  // down the suspension, in the chassis frame
        float axle[3];       // in the chassis frame
        float rest;          // the suspension's rest length
        float radius;
        float travelCm;  // the suspension's most travel either way, in cm
        float contactPoint[3];
        float contactNormal[3];
        float suspensionLength;
        float relativeVelocity;  // along the suspension
        float clippedInvContactDotSuspension;
        float stiffness;
        float compression;
        float relaxation;
        float maxForce;
        float suspensionForce;
        float steering;
        float frictionAxle[3];  // the wheel basis' right column, all the friction reads of it
        float engineForce;
        float brake;
        float frictionSlip;
        float rollInfluence;
        float skid;
        float rotation;
        float deltaRotation;
        bool inContact;
    };
    static constexpr int kInlineWheels = 4;

    // The records, made from Bullet's wheels when their number changed.
    Wheel* Records() {
        if (built_ != getNumWheels()) {
            BuildRecords();
        }
        return wheels_;
    }
    Wheel& Record(int i) { return Records()[i]; }
    const Wheel& Record(int i) const { return const_cast<WheelVehicle*>(this)->Record(i); }
    void BuildRecords();
    // What a step works out for a wheel and uses only in that step.
    struct Cast {
        btVector3 hardPoint;
        btVector3 direction;
        btVector3 axle;
    };
    // Bullet's rayCast, against the fixed body of our own; `before` is the wheel cast before
    // it in this step, if any.
    void CastWheel(Wheel& wheel, Cast& cast, const Wheel* before, const Cast* beforeCast);
    // The right column of the wheel's basis; `before` is the wheel set before it, if any.
    void SetFrictionAxle(Wheel& wheel, const Cast& cast, const Wheel* before,
                         const Cast* beforeCast);

    btVehicleRaycaster* rays_;
    int built_ = -1;  // wheels in the records, -1 before they are made
    Wheel* wheels_ = inline_;
    Wheel inline_[kInlineWheels];
    std::vector<Wheel> spill_;  // the records of a vehicle with more wheels
};

}  // namespace engine
