#include "engine/physics/WheelVehicle.h"

#include <BulletDynamics/ConstraintSolver/btContactConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>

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

// The impulse along `direction` at `at` that stops the wheel rolling there, shared by the wheels
// on the ground and within what the brake holds (Bullet's rolling friction of a wheel).
btScalar RollingFriction(btRigidBody& chassis, btRigidBody& ground, const btVector3& at,
                         const btVector3& direction, btScalar maxImpulse, int wheelsOnGround) {
    const btScalar denominator0 = chassis.computeImpulseDenominator(at, direction);
    const btScalar denominator1 = ground.computeImpulseDenominator(at, direction);
    const btScalar relaxation = 1.f;
    const btScalar jacobianInverse = relaxation / (denominator0 + denominator1);
    const btVector3 relative0 = at - chassis.getCenterOfMassPosition();
    const btVector3 relative1 = at - ground.getCenterOfMassPosition();
    const btVector3 velocity0 = chassis.getVelocityInLocalPoint(relative0);
    const btVector3 velocity1 = ground.getVelocityInLocalPoint(relative1);
    const btVector3 velocity = velocity0 - velocity1;
    const btScalar relativeVelocity = direction.dot(velocity);
    btScalar j = -relativeVelocity * jacobianInverse / btScalar(wheelsOnGround);
    btSetMin(j, maxImpulse);
    btSetMax(j, -maxImpulse);
    return j;
}

// Bullet's resolveSingleBilateral for a wheel against the fixed ground, to the bit: what the
// ground adds to its sums is an exact zero (no mass, no inertia, no velocity, at the origin), so
// only the chassis' terms are worked out, without the two bases transposed for its Jacobian.
btScalar SideImpulse(const btRigidBody& chassis, const btVector3& at, const btVector3& axle) {
    if (axle.length2() > btScalar(1.1)) {
        return btScalar(0.);
    }
    const btVector3 relative = at - chassis.getCenterOfMassPosition();
    const btVector3 velocity = chassis.getVelocityInLocalPoint(relative);
    // The Jacobian's angular part in the chassis frame: the transposed basis times r x n.
    const btVector3 angular = relative.cross(axle) * chassis.getCenterOfMassTransform().getBasis();
    const btVector3 scaled = chassis.getInvInertiaDiagLocal() * angular;
    const btScalar diagonal = chassis.getInvMass() + scaled.dot(angular);
    const btScalar diagonalInverse = btScalar(1.) / diagonal;
    const btScalar relativeVelocity = axle.dot(velocity);
    const btScalar damping = btScalar(0.2);
    return -damping * relativeVelocity * diagonalInverse;
}

// RollingFriction against the fixed ground, whose denominator and velocity are exact zeros.
btScalar RollingFrictionOnFixed(const btRigidBody& chassis, const btVector3& at,
                                const btVector3& direction, btScalar maxImpulse,
                                int wheelsOnGround) {
    const btScalar denominator = chassis.computeImpulseDenominator(at, direction);
    const btScalar relaxation = 1.f;
    const btScalar jacobianInverse = relaxation / denominator;
    const btVector3 velocity =
        chassis.getVelocityInLocalPoint(at - chassis.getCenterOfMassPosition());
    const btScalar relativeVelocity = direction.dot(velocity);
    btScalar j = -relativeVelocity * jacobianInverse / btScalar(wheelsOnGround);
    btSetMin(j, maxImpulse);
    btSetMax(j, -maxImpulse);
    return j;
}

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

}  // namespace

// Bullet's updateVehicle step for step, with SetFrictionAxle for its updateWheelTransform.
void WheelVehicle::updateVehicle(btScalar step) {
    btRigidBody* chassis = getRigidBody();
    for (int i = 0; i < getNumWheels(); ++i) {
        const btWheelInfo* before = i > 0 ? &m_wheelInfo[i - 1] : nullptr;
        CastWheel(m_wheelInfo[i], before);
        SetFrictionAxle(m_wheelInfo[i], before);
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

void WheelVehicle::updateFriction(btScalar step) {
    const int count = getNumWheels();
    if (count == 0) {
        return;
    }
    constexpr int kMost = 8;
    if (count > kMost) {
        btRaycastVehicle::updateFriction(step);
        return;
    }
    btRigidBody& chassis = *getRigidBody();
    const btRigidBody& fixed = FixedGround();
    const int right = getRightAxis();
    btVector3 forward[kMost];
    btVector3 axle[kMost];
    btScalar forwardImpulse[kMost];
    btScalar sideImpulse[kMost];
    int onGround = 0;
    for (int i = 0; i < count; ++i) {
        if (m_wheelInfo[i].m_raycastInfo.m_groundObject) {
            ++onGround;
        }
        sideImpulse[i] = btScalar(0.);
        forwardImpulse[i] = btScalar(0.);
    }
    for (int i = 0; i < count; ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
        if (!ground) {
            continue;
        }
        const btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
        axle[i] = -btVector3(basis[0][right], basis[1][right], basis[2][right]);
        const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
        const btScalar projection = axle[i].dot(normal);
        axle[i] -= normal * projection;
        axle[i] = axle[i].normalize();
        forward[i] = normal.cross(axle[i]);
        forward[i].normalize();
        if (ground == &fixed) {
            sideImpulse[i] = SideImpulse(chassis, wheel.m_raycastInfo.m_contactPointWS, axle[i]);
        } else {
            resolveSingleBilateral(chassis, wheel.m_raycastInfo.m_contactPointWS, *ground,
                                   wheel.m_raycastInfo.m_contactPointWS, btScalar(0.), axle[i],
                                   sideImpulse[i], step);
        }
        sideImpulse[i] *= btScalar(1.);  // Bullet's side friction stiffness
    }
    const btScalar sideFactor = btScalar(1.);
    const btScalar forwardFactor = 0.5;
    bool sliding = false;
    for (int i = 0; i < count; ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
        btScalar rolling = 0.f;
        if (ground) {
            if (wheel.m_engineForce != 0.f) {
                rolling = wheel.m_engineForce * step;
            } else {
                const btScalar defaultRolling = 0.f;
                const btScalar maxImpulse = wheel.m_brake ? wheel.m_brake : defaultRolling;
                rolling =
                    ground == &fixed
                        ? RollingFrictionOnFixed(chassis, wheel.m_raycastInfo.m_contactPointWS,
                                                 forward[i], maxImpulse, onGround)
                        : RollingFriction(chassis, *ground, wheel.m_raycastInfo.m_contactPointWS,
                                          forward[i], maxImpulse, onGround);
            }
        }
        forwardImpulse[i] = btScalar(0.);
        wheel.m_skidInfo = btScalar(1.);
        if (ground) {
            wheel.m_skidInfo = btScalar(1.);
            const btScalar most = wheel.m_wheelsSuspensionForce * step * wheel.m_frictionSlip;
            const btScalar mostSide = most;
            const btScalar mostSquared = most * mostSide;
            forwardImpulse[i] = rolling;
            const btScalar x = forwardImpulse[i] * forwardFactor;
            const btScalar y = sideImpulse[i] * sideFactor;
            const btScalar squared = x * x + y * y;
            if (squared > mostSquared) {
                sliding = true;
                const btScalar factor = most / btSqrt(squared);
                wheel.m_skidInfo *= factor;
            }
        }
    }
    if (sliding) {
        for (int i = 0; i < count; ++i) {
            if (sideImpulse[i] != btScalar(0.) && m_wheelInfo[i].m_skidInfo < btScalar(1.)) {
                forwardImpulse[i] *= m_wheelInfo[i].m_skidInfo;
                sideImpulse[i] *= m_wheelInfo[i].m_skidInfo;
            }
        }
    }
    const int up = getUpAxis();
    for (int i = 0; i < count; ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        btVector3 at = wheel.m_raycastInfo.m_contactPointWS - chassis.getCenterOfMassPosition();
        if (forwardImpulse[i] != btScalar(0.)) {
            chassis.applyImpulse(forward[i] * forwardImpulse[i], at);
        }
        if (sideImpulse[i] != btScalar(0.)) {
            auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
            const btVector3 side = axle[i] * sideImpulse[i];
            const btVector3 chassisUp = chassis.getCenterOfMassTransform().getBasis().getColumn(up);
            at -= chassisUp * (chassisUp.dot(at) * (1.f - wheel.m_rollInfluence));
            chassis.applyImpulse(side, at);
            if (ground != &fixed) {  // the fixed ground takes no impulse
                ground->applyImpulse(-side, wheel.m_raycastInfo.m_contactPointWS -
                                                ground->getCenterOfMassPosition());
            }
        }
    }
}

void WheelVehicle::CastWheel(btWheelInfo& wheel, const btWheelInfo* before) {
    // Bullet's updateWheelTransformsWS(wheel, false), inline and without copying the pose. The
    // wheels of a car point the same way: a direction or axle the wheel before had in the chassis
    // frame comes out the same in the world, and is taken from it.
    btWheelInfo::RaycastInfo& info = wheel.m_raycastInfo;
    info.m_isInContact = false;
    const btTransform& chassisPose = getRigidBody()->getCenterOfMassTransform();
    info.m_hardPointWS = chassisPose(wheel.m_chassisConnectionPointCS);
    info.m_wheelDirectionWS =
        before && SameBits(before->m_wheelDirectionCS, wheel.m_wheelDirectionCS)
            ? before->m_raycastInfo.m_wheelDirectionWS
            : chassisPose.getBasis() * wheel.m_wheelDirectionCS;
    info.m_wheelAxleWS = before && SameBits(before->m_wheelAxleCS, wheel.m_wheelAxleCS)
                             ? before->m_raycastInfo.m_wheelAxleWS
                             : chassisPose.getBasis() * wheel.m_wheelAxleCS;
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
// A wheel that is not steered (the rear ones) keeps the axle as it is: Bullet's turn by no
// angle multiplies it by exact ones and adds exact zeros, which can change at most the sign of
// a zero component.
// A wheel steered as the one before it (the other front wheel), about the same direction and
// from the same axle, to the bit, comes out with the same column: it is taken from that wheel.
void WheelVehicle::SetFrictionAxle(btWheelInfo& wheel, const btWheelInfo* before) {
    btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
    const int r = getRightAxis();
    if (before && std::memcmp(&before->m_steering, &wheel.m_steering, sizeof(btScalar)) == 0 &&
        SameBits(before->m_raycastInfo.m_wheelDirectionWS,
                 wheel.m_raycastInfo.m_wheelDirectionWS) &&
        SameBits(before->m_raycastInfo.m_wheelAxleWS, wheel.m_raycastInfo.m_wheelAxleWS)) {
        const btMatrix3x3& same = before->m_worldTransform.getBasis();
        basis[0][r] = same[0][r];
        basis[1][r] = same[1][r];
        basis[2][r] = same[2][r];
        return;
    }
    const btVector3 up = -wheel.m_raycastInfo.m_wheelDirectionWS;
    const btVector3 column =
        wheel.m_steering == btScalar(0.)
            ? -wheel.m_raycastInfo.m_wheelAxleWS
            : quatRotate(btQuaternion(up, wheel.m_steering), -wheel.m_raycastInfo.m_wheelAxleWS);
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
