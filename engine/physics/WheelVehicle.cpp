#include "engine/physics/WheelVehicle.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {

// What a wheel on the ground pushes against: it never moves and is never written after it is
// made, unlike Bullet's shared one, which every ray hit sets up again.
btRigidBody& FixedGround() {
    static btRigidBody fixed = [] {
        btRigidBody body(0, nullptr, nullptr);
        body.setMassProps(0, btVector3(0, 0, 0));
        return body;
    }();
    return fixed;
}

}  // namespace

// Bullet's updateVehicle step for step, with SetFrictionAxle for its updateWheelTransform.
void WheelVehicle::updateVehicle(btScalar step) {
    btRigidBody* chassis = getRigidBody();
    for (int i = 0; i < getNumWheels(); ++i) {
        CastWheel(m_wheelInfo[i]);
        SetFrictionAxle(m_wheelInfo[i]);
    }
    updateSuspension(step);
    for (int i = 0; i < getNumWheels(); ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        btScalar force = wheel.m_wheelsSuspensionForce;
        if (force > wheel.m_maxSuspensionForce) {
            force = wheel.m_maxSuspensionForce;
        }
        const btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * force * step;
        const btVector3 at =
            wheel.m_raycastInfo.m_contactPointWS - chassis->getCenterOfMassPosition();
        chassis->applyImpulse(impulse, at);
    }
    updateFriction(step);
    const btTransform& pose = getChassisWorldTransform();
    const int f = getForwardAxis();
    for (int i = 0; i < getNumWheels(); ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        const btVector3 at = wheel.m_raycastInfo.m_hardPointWS - chassis->getCenterOfMassPosition();
        const btVector3 velocity = chassis->getVelocityInLocalPoint(at);
        if (wheel.m_raycastInfo.m_isInContact) {
            btVector3 forward(pose.getBasis()[0][f], pose.getBasis()[1][f], pose.getBasis()[2][f]);
            forward -= wheel.m_raycastInfo.m_contactNormalWS *
                       forward.dot(wheel.m_raycastInfo.m_contactNormalWS);
            wheel.m_deltaRotation = (forward.dot(velocity) * step) / wheel.m_wheelsRadius;
        }
        wheel.m_rotation += wheel.m_deltaRotation;
        wheel.m_deltaRotation *= btScalar(0.99);  // spinning down while off the ground
    }
}

void WheelVehicle::CastWheel(btWheelInfo& wheel) {
    // Bullet's updateWheelTransformsWS(wheel, false), inline and without copying the pose.
    btWheelInfo::RaycastInfo& info = wheel.m_raycastInfo;
    info.m_isInContact = false;
    const btTransform& chassisPose = getRigidBody()->getCenterOfMassTransform();
    info.m_hardPointWS = chassisPose(wheel.m_chassisConnectionPointCS);
    info.m_wheelDirectionWS = chassisPose.getBasis() * wheel.m_wheelDirectionCS;
    info.m_wheelAxleWS = chassisPose.getBasis() * wheel.m_wheelAxleCS;
    // The field getSuspensionRestLength returns, read here rather than through a library call.
    const btScalar rest = wheel.m_suspensionRestLength1;
    const btScalar length = rest + wheel.m_wheelsRadius;
    const btVector3 from = info.m_hardPointWS;
    const btVector3 to = from + info.m_wheelDirectionWS * length;
    info.m_contactPointWS = to;
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    info.m_groundObject = nullptr;
    if (!rays_->castRay(from, to, hit)) {
        // The wheel hangs at rest.
        info.m_suspensionLength = rest;
        wheel.m_suspensionRelativeVelocity = 0;
        info.m_contactNormalWS = -info.m_wheelDirectionWS;
        wheel.m_clippedInvContactDotSuspension = 1;
        return;
    }
    info.m_contactNormalWS = hit.m_hitNormalInWorld;
    info.m_isInContact = true;
    info.m_groundObject = &FixedGround();
    info.m_suspensionLength = hit.m_distFraction * length - wheel.m_wheelsRadius;
    const btScalar travel = wheel.m_maxSuspensionTravelCm * btScalar(0.01);
    const btScalar shortest = rest - travel;
    const btScalar longest = rest + travel;
    if (info.m_suspensionLength < shortest) {
        info.m_suspensionLength = shortest;
    }
    if (info.m_suspensionLength > longest) {
        info.m_suspensionLength = longest;
    }
    info.m_contactPointWS = hit.m_hitPointInWorld;
    const btScalar denominator = info.m_contactNormalWS.dot(info.m_wheelDirectionWS);
    const btRigidBody* chassis = getRigidBody();
    const btVector3 velocity = chassis->getVelocityInLocalPoint(info.m_contactPointWS -
                                                                chassis->getCenterOfMassPosition());
    const btScalar projected = info.m_contactNormalWS.dot(velocity);
    if (denominator >= btScalar(-0.1)) {
        wheel.m_suspensionRelativeVelocity = 0;
        wheel.m_clippedInvContactDotSuspension = btScalar(1) / btScalar(0.1);
    } else {
        const btScalar inv = btScalar(-1) / denominator;
        wheel.m_suspensionRelativeVelocity = projected * inv;
        wheel.m_clippedInvContactDotSuspension = inv;
    }
}

// Bullet's wheel basis is steer(up) * spin(axle) * [-axle, up, forward]; a turn about the
// axle leaves the axle where it is, so the right column is the steered -axle alone.
void WheelVehicle::SetFrictionAxle(btWheelInfo& wheel) {
    const btVector3 up = -wheel.m_raycastInfo.m_wheelDirectionWS;
    const btVector3 column =
        quatRotate(btQuaternion(up, wheel.m_steering), -wheel.m_raycastInfo.m_wheelAxleWS);
    btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
    const int r = getRightAxis();
    basis[0][r] = column.x();
    basis[1][r] = column.y();
    basis[2][r] = column.z();
}

// Bullet's updateWheelTransform, on copies of the wheel's world-space frame, so the contact it
// found in the last step stays as it was.
const btTransform& WheelVehicle::WheelPose(int i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    const btTransform& chassis = getChassisWorldTransform();
    const btVector3 hardPoint = chassis(wheel.m_chassisConnectionPointCS);
    const btVector3 direction = chassis.getBasis() * wheel.m_wheelDirectionCS;
    const btVector3 right = chassis.getBasis() * wheel.m_wheelAxleCS;
    const btVector3 up = -direction;
    const btVector3 forward = up.cross(right).normalize();
    const btMatrix3x3 steering(btQuaternion(up, wheel.m_steering));
    const btMatrix3x3 spin(btQuaternion(right, -wheel.m_rotation));
    btMatrix3x3 frame;
    for (int row = 0; row < 3; ++row) {
        frame[row][getRightAxis()] = -right[row];
        frame[row][getUpAxis()] = up[row];
        frame[row][getForwardAxis()] = forward[row];
    }
    wheel.m_worldTransform.setBasis(steering * spin * frame);
    wheel.m_worldTransform.setOrigin(hardPoint +
                                     direction * wheel.m_raycastInfo.m_suspensionLength);
    return wheel.m_worldTransform;
}

}  // namespace engine
