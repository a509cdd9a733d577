#include "engine/physics/WheelVehicle.h"

#include <BulletDynamics/ConstraintSolver/btContactConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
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

// Bullet's rolling friction of a wheel (the impulse along `direction` at `at` that stops it
// rolling there, within what the brake holds) against the fixed ground, whose denominator and
// velocity are exact zeros.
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

bool SameBits(const float* a, const float* b) {
    return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}

btVector3 Vec(const float* v) {
    return btVector3(v[0], v[1], v[2]);
}

void Put(float* to, const btVector3& v) {
    to[0] = v.x();
    to[1] = v.y();
    to[2] = v.z();
}

}  // namespace

void WheelVehicle::BuildRecords() {
    if (built_ > 0) {
        SyncWheelInfo();  // the wheels there keep what they had
    }
    const int count = getNumWheels();
    if (count > kInlineWheels) {
        spill_.resize(static_cast<std::size_t>(count));
        wheels_ = spill_.data();
    } else {
        spill_.clear();
        wheels_ = inline_;
    }
    const int r = getRightAxis();
    for (int i = 0; i < count; ++i) {
        const btWheelInfo& from = m_wheelInfo[i];
        const btWheelInfo::RaycastInfo& info = from.m_raycastInfo;
        Wheel& w = wheels_[i];
        Put(w.point, from.m_chassisConnectionPointCS);
        Put(w.direction, from.m_wheelDirectionCS);
        Put(w.axle, from.m_wheelAxleCS);
        w.rest = from.m_suspensionRestLength1;
        w.radius = from.m_wheelsRadius;
        w.travelCm = from.m_maxSuspensionTravelCm;
        Put(w.contactPoint, info.m_contactPointWS);
        Put(w.contactNormal, info.m_contactNormalWS);
        w.suspensionLength = info.m_suspensionLength;
        w.relativeVelocity = from.m_suspensionRelativeVelocity;
        w.clippedInvContactDotSuspension = from.m_clippedInvContactDotSuspension;
        w.stiffness = from.m_suspensionStiffness;
        w.compression = from.m_wheelsDampingCompression;
        w.relaxation = from.m_wheelsDampingRelaxation;
        w.maxForce = from.m_maxSuspensionForce;
        w.suspensionForce = from.m_wheelsSuspensionForce;
        w.steering = from.m_steering;
        const btMatrix3x3& basis = from.m_worldTransform.getBasis();
        w.frictionAxle[0] = basis[0][r];
        w.frictionAxle[1] = basis[1][r];
        w.frictionAxle[2] = basis[2][r];
        w.engineForce = from.m_engineForce;
        w.brake = from.m_brake;
        w.frictionSlip = from.m_frictionSlip;
        w.rollInfluence = from.m_rollInfluence;
        w.skid = from.m_skidInfo;
        w.rotation = from.m_rotation;
        w.deltaRotation = from.m_deltaRotation;
        w.inContact = info.m_isInContact;
    }
    built_ = count;
}

void WheelVehicle::SyncWheelInfo() {
    const int count = std::min(built_, getNumWheels());
    const btTransform& pose = getRigidBody()->getCenterOfMassTransform();
    const int r = getRightAxis();
    for (int i = 0; i < count; ++i) {
        const Wheel& w = wheels_[i];
        btWheelInfo& to = m_wheelInfo[i];
        btWheelInfo::RaycastInfo& info = to.m_raycastInfo;
        // The frame the last cast worked in: the chassis has not moved since its vehicle step.
        info.m_hardPointWS = pose(Vec(w.point));
        info.m_wheelDirectionWS = pose.getBasis() * Vec(w.direction);
        info.m_wheelAxleWS = pose.getBasis() * Vec(w.axle);
        info.m_contactPointWS = Vec(w.contactPoint);
        info.m_contactNormalWS = Vec(w.contactNormal);
        info.m_suspensionLength = w.suspensionLength;
        info.m_isInContact = w.inContact;
        info.m_groundObject = w.inContact ? &FixedGround() : nullptr;
        to.m_suspensionRelativeVelocity = w.relativeVelocity;
        to.m_clippedInvContactDotSuspension = w.clippedInvContactDotSuspension;
        to.m_wheelsSuspensionForce = w.suspensionForce;
        to.m_steering = w.steering;
        btMatrix3x3& basis = to.m_worldTransform.getBasis();
        basis[0][r] = w.frictionAxle[0];
        basis[1][r] = w.frictionAxle[1];
        basis[2][r] = w.frictionAxle[2];
        to.m_engineForce = w.engineForce;
        to.m_brake = w.brake;
        to.m_skidInfo = w.skid;
        to.m_rotation = w.rotation;
        to.m_deltaRotation = w.deltaRotation;
    }
}

void WheelVehicle::setSteeringValue(btScalar steering, int wheel) {
    btRaycastVehicle::setSteeringValue(steering, wheel);
    Record(wheel).steering = steering;
}

void WheelVehicle::applyEngineForce(btScalar force, int wheel) {
    btRaycastVehicle::applyEngineForce(force, wheel);
    Record(wheel).engineForce = force;
}

void WheelVehicle::setBrake(btScalar brake, int wheel) {
    btRaycastVehicle::setBrake(brake, wheel);
    Record(wheel).brake = brake;
}

std::size_t WheelVehicle::HotBytes() const {
    const Wheel* end = wheels_ == inline_ ? inline_ + std::max(built_, 0) : inline_;
    return static_cast<std::size_t>(reinterpret_cast<const char*>(end) -
                                    reinterpret_cast<const char*>(&rays_));
}

// Bullet's updateVehicle step for step, on the records, with SetFrictionAxle for its
// updateWheelTransform.
void WheelVehicle::updateVehicle(btScalar step) {
    Wheel* wheels = Records();
    const int count = built_;
    constexpr int kMost = 8;
    Cast onStack[kMost];
    std::vector<Cast> more;
    Cast* casts = onStack;
    if (count > kMost) {
        more.resize(static_cast<std::size_t>(count));
        casts = more.data();
    }
    btRigidBody* chassis = getRigidBody();
    for (int i = 0; i < count; ++i) {
        const Wheel* before = i > 0 ? &wheels[i - 1] : nullptr;
        const Cast* beforeCast = i > 0 ? &casts[i - 1] : nullptr;
        CastWheel(wheels[i], casts[i], before, beforeCast);
        SetFrictionAxle(wheels[i], casts[i], before, beforeCast);
    }
    ApplySuspension();
    for (int i = 0; i < count; ++i) {
        const Wheel& wheel = wheels[i];
        btScalar force = wheel.suspensionForce;
        if (force > wheel.maxForce) {
            force = wheel.maxForce;
        }
        const btVector3 impulse = Vec(wheel.contactNormal) * force * step;
        const btVector3 at = Vec(wheel.contactPoint) - chassis->getCenterOfMassPosition();
        chassis->applyImpulse(impulse, at);
    }
    ApplyFriction(step);
    const btTransform& pose = getChassisWorldTransform();
    const int f = getForwardAxis();
    for (int i = 0; i < count; ++i) {
        Wheel& wheel = wheels[i];
        const btVector3 at = casts[i].hardPoint - chassis->getCenterOfMassPosition();
        const btVector3 velocity = chassis->getVelocityInLocalPoint(at);
        if (wheel.inContact) {
            const btVector3 normal = Vec(wheel.contactNormal);
            btVector3 forward(pose.getBasis()[0][f], pose.getBasis()[1][f], pose.getBasis()[2][f]);
            forward -= normal * forward.dot(normal);
            wheel.deltaRotation = (forward.dot(velocity) * step) / wheel.radius;
        }
        wheel.rotation += wheel.deltaRotation;
        wheel.deltaRotation *= btScalar(0.99);  // spinning down while off the ground
    }
}

// Bullet's updateSuspension: the spring and the damper of each wheel on the ground.
void WheelVehicle::ApplySuspension() {
    Wheel* wheels = Records();
    const btScalar chassisMass = btScalar(1.) / getRigidBody()->getInvMass();
    for (int i = 0; i < built_; ++i) {
        Wheel& wheel = wheels[i];
        if (!wheel.inContact) {
            wheel.suspensionForce = btScalar(0.0);
            continue;
        }
        const btScalar lengthDiff = wheel.rest - wheel.suspensionLength;
        btScalar force = wheel.stiffness * lengthDiff * wheel.clippedInvContactDotSuspension;
        const btScalar projected = wheel.relativeVelocity;
        const btScalar damping = projected < btScalar(0.0) ? wheel.compression : wheel.relaxation;
        force -= damping * projected;
        wheel.suspensionForce = force * chassisMass;
        if (wheel.suspensionForce < btScalar(0.)) {
            wheel.suspensionForce = btScalar(0.);
        }
    }
}

void WheelVehicle::ApplyFriction(btScalar step) {
    Wheel* wheels = Records();
    const int count = built_;
    if (count == 0) {
        return;
    }
    struct Along {
        btVector3 forward;
        btVector3 axle;
        btScalar forwardImpulse;
        btScalar sideImpulse;
    };
    constexpr int kMost = 8;
    Along onStack[kMost];
    std::vector<Along> more;
    Along* along = onStack;
    if (count > kMost) {
        more.resize(static_cast<std::size_t>(count));
        along = more.data();
    }
    btRigidBody& chassis = *getRigidBody();
    int onGround = 0;
    for (int i = 0; i < count; ++i) {
        if (wheels[i].inContact) {
            ++onGround;
        }
        along[i].sideImpulse = btScalar(0.);
        along[i].forwardImpulse = btScalar(0.);
    }
    for (int i = 0; i < count; ++i) {
        const Wheel& wheel = wheels[i];
        if (!wheel.inContact) {
            continue;
        }
        btVector3& axle = along[i].axle;
        axle = -Vec(wheel.frictionAxle);
        const btVector3 normal = Vec(wheel.contactNormal);
        const btScalar projection = axle.dot(normal);
        axle -= normal * projection;
        axle = axle.normalize();
        along[i].forward = normal.cross(axle);
        along[i].forward.normalize();
        along[i].sideImpulse = SideImpulse(chassis, Vec(wheel.contactPoint), axle);
        along[i].sideImpulse *= btScalar(1.);  // Bullet's side friction stiffness
    }
    const btScalar sideFactor = btScalar(1.);
    const btScalar forwardFactor = 0.5;
    bool sliding = false;
    for (int i = 0; i < count; ++i) {
        Wheel& wheel = wheels[i];
        btScalar rolling = 0.f;
        if (wheel.inContact) {
            if (wheel.engineForce != 0.f) {
                rolling = wheel.engineForce * step;
            } else {
                const btScalar defaultRolling = 0.f;
                const btScalar maxImpulse = wheel.brake ? wheel.brake : defaultRolling;
                rolling = RollingFrictionOnFixed(chassis, Vec(wheel.contactPoint), along[i].forward,
                                                 maxImpulse, onGround);
            }
        }
        along[i].forwardImpulse = btScalar(0.);
        wheel.skid = btScalar(1.);
        if (wheel.inContact) {
            wheel.skid = btScalar(1.);
            const btScalar most = wheel.suspensionForce * step * wheel.frictionSlip;
            const btScalar mostSide = most;
            const btScalar mostSquared = most * mostSide;
            along[i].forwardImpulse = rolling;
            const btScalar x = along[i].forwardImpulse * forwardFactor;
            const btScalar y = along[i].sideImpulse * sideFactor;
            const btScalar squared = x * x + y * y;
            if (squared > mostSquared) {
                sliding = true;
                const btScalar factor = most / btSqrt(squared);
                wheel.skid *= factor;
            }
        }
    }
    if (sliding) {
        for (int i = 0; i < count; ++i) {
            if (along[i].sideImpulse != btScalar(0.) && wheels[i].skid < btScalar(1.)) {
                along[i].forwardImpulse *= wheels[i].skid;
                along[i].sideImpulse *= wheels[i].skid;
            }
        }
    }
    const int up = getUpAxis();
    for (int i = 0; i < count; ++i) {
        const Wheel& wheel = wheels[i];
        btVector3 at = Vec(wheel.contactPoint) - chassis.getCenterOfMassPosition();
        if (along[i].forwardImpulse != btScalar(0.)) {
            chassis.applyImpulse(along[i].forward * along[i].forwardImpulse, at);
        }
        if (along[i].sideImpulse != btScalar(0.)) {
            const btVector3 side = along[i].axle * along[i].sideImpulse;
            const btVector3 chassisUp = chassis.getCenterOfMassTransform().getBasis().getColumn(up);
            at -= chassisUp * (chassisUp.dot(at) * (1.f - wheel.rollInfluence));
            chassis.applyImpulse(side, at);  // the fixed ground takes no impulse
        }
    }
}

void WheelVehicle::CastWheel(Wheel& wheel, Cast& cast, const Wheel* before,
                             const Cast* beforeCast) {
    // Bullet's updateWheelTransformsWS(wheel, false), inline and without copying the pose. The
    // wheels of a car point the same way: a direction or axle the wheel before had in the chassis
    // frame comes out the same in the world, and is taken from it.
    wheel.inContact = false;
    const btTransform& chassisPose = getRigidBody()->getCenterOfMassTransform();
    cast.hardPoint = chassisPose(Vec(wheel.point));
    cast.direction = before && SameBits(before->direction, wheel.direction)
                         ? beforeCast->direction
                         : chassisPose.getBasis() * Vec(wheel.direction);
    cast.axle = before && SameBits(before->axle, wheel.axle)
                    ? beforeCast->axle
                    : chassisPose.getBasis() * Vec(wheel.axle);
    const btScalar rest = wheel.rest;
    const btScalar length = rest + wheel.radius;
    const btVector3 from = cast.hardPoint;
    const btVector3 to = from + cast.direction * length;
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    if (!rays_->castRay(from, to, hit)) {
        // The wheel hangs at rest.
        Put(wheel.contactPoint, to);
        wheel.suspensionLength = rest;
        wheel.relativeVelocity = 0;
        Put(wheel.contactNormal, -cast.direction);
        wheel.clippedInvContactDotSuspension = 1;
        return;
    }
    const btVector3& normal = hit.m_hitNormalInWorld;
    Put(wheel.contactNormal, normal);
    wheel.inContact = true;
    btScalar length2 = hit.m_distFraction * length - wheel.radius;
    const btScalar travel = wheel.travelCm * btScalar(0.01);
    const btScalar shortest = rest - travel;
    const btScalar longest = rest + travel;
    if (length2 < shortest) {
        length2 = shortest;
    }
    if (length2 > longest) {
        length2 = longest;
    }
    wheel.suspensionLength = length2;
    const btVector3& point = hit.m_hitPointInWorld;
    Put(wheel.contactPoint, point);
    const btScalar denominator = normal.dot(cast.direction);
    const btRigidBody* chassis = getRigidBody();
    const btVector3 velocity =
        chassis->getVelocityInLocalPoint(point - chassis->getCenterOfMassPosition());
    const btScalar projected = normal.dot(velocity);
    if (denominator >= btScalar(-0.1)) {
        wheel.relativeVelocity = 0;
        wheel.clippedInvContactDotSuspension = btScalar(1) / btScalar(0.1);
    } else {
        const btScalar inv = btScalar(-1) / denominator;
        wheel.relativeVelocity = projected * inv;
        wheel.clippedInvContactDotSuspension = inv;
    }
}

// Bullet's wheel basis is steer(up) * spin(axle) * [-axle, up, forward]; a turn about the
// axle leaves the axle where it is, so the right column is the steered -axle alone.
// A wheel that is not steered (the rear ones) keeps the axle as it is: Bullet's turn by no
// angle multiplies it by exact ones and adds exact zeros, which can change at most the sign of
// a zero component.
// A wheel steered as the one before it (the other front wheel), about the same direction and
// from the same axle, to the bit, comes out with the same column: it is taken from that wheel.
void WheelVehicle::SetFrictionAxle(Wheel& wheel, const Cast& cast, const Wheel* before,
                                   const Cast* beforeCast) {
    if (before && std::memcmp(&before->steering, &wheel.steering, sizeof(float)) == 0 &&
        std::memcmp(&beforeCast->direction, &cast.direction, 3 * sizeof(btScalar)) == 0 &&
        std::memcmp(&beforeCast->axle, &cast.axle, 3 * sizeof(btScalar)) == 0) {
        std::memcpy(wheel.frictionAxle, before->frictionAxle, sizeof wheel.frictionAxle);
        return;
    }
    const btVector3 up = -cast.direction;
    const btVector3 column = wheel.steering == btScalar(0.)
                                 ? -cast.axle
                                 : quatRotate(btQuaternion(up, wheel.steering), -cast.axle);
    Put(wheel.frictionAxle, column);
}

// Bullet's updateWheelTransform, into the btWheelInfo's world transform (which the step no
// longer reads).
const btTransform& WheelVehicle::WheelPose(int i) {
    const Wheel& wheel = Record(i);
    const btTransform& chassis = getChassisWorldTransform();
    const btVector3 hardPoint = chassis(Vec(wheel.point));
    const btVector3 direction = chassis.getBasis() * Vec(wheel.direction);
    const btVector3 right = chassis.getBasis() * Vec(wheel.axle);
    const btVector3 up = -direction;
    const btVector3 forward = up.cross(right).normalize();
    const btMatrix3x3 steering(btQuaternion(up, wheel.steering));
    const btMatrix3x3 spin(btQuaternion(right, -wheel.rotation));
    btMatrix3x3 frame;
    for (int row = 0; row < 3; ++row) {
        frame[row][getRightAxis()] = -right[row];
        frame[row][getUpAxis()] = up[row];
        frame[row][getForwardAxis()] = forward[row];
    }
    btTransform& pose = m_wheelInfo[i].m_worldTransform;
    pose.setBasis(steering * spin * frame);
    pose.setOrigin(hardPoint + direction * wheel.suspensionLength);
    return pose;
}

}  // namespace engine
