#pragma once

// For the vehicle package's wheel code (its .cpp files use Bullet directly).
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace engine {

// Bullet's raycast vehicle with its rules kept and two costs gone:
// - The wheels' drawing poses are made only when asked for (WheelPose), not in every step for
//   every vehicle: Bullet's step needs of them only the steered axle its friction works along,
//   which is all this vehicle works out.
// - Wheels on the ground push against a fixed body of its own that nothing writes, so vehicles
//   may step on several threads at once (see PhysicsWorld::AddBodyAction).
// getCurrentSpeedKmHour is not kept up: the body's velocity says the same.
class WheelVehicle : public btRaycastVehicle {
public:
    WheelVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* rays)
        : btRaycastVehicle(tuning, chassis, rays), rays_(rays) {}

    void updateVehicle(btScalar step) override;
    // Bullet's wheel friction, the same sums in the same order, on the stack: without its four
    // arrays resized in every step, the wheel frames copied, or a pass over the wheels per part.
    void updateFriction(btScalar step) override;

    // Where to draw wheel i now (as Bullet's updateWheelTransform places it), in world space.
    // Changes nothing the next step reads.
    const btTransform& WheelPose(int i);

private:
    // Bullet's rayCast, against the fixed body of our own; `before` is the wheel cast before
    // it in this step, if any.
    void CastWheel(btWheelInfo& wheel, const btWheelInfo* before);
    // The right column of the wheel's basis, all Bullet's friction reads of it; `before` is
    // the wheel set before it in this step, if any.
    void SetFrictionAxle(btWheelInfo& wheel, const btWheelInfo* before);

    btVehicleRaycaster* rays_;
};

}  // namespace engine
