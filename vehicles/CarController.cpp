#include "vehicles/CarController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Prefetch.h"
#include "engine/physics/WheelVehicle.h"

namespace vehicles {

namespace {

constexpr float kMphPerMetrePerSecond = 2.2369363f;
// Below this the vehicle counts as standing: suspension settling leaves a trace of motion.
constexpr float kStandstillMph = 0.05f;
// Slow enough to change between forward and reverse, in mph along the vehicle's axis.
constexpr float kGearChangeMph = 0.5f;

// Wheel rays against the world, never against the own chassis (which the rays start inside)
// nor against triggers. Before each vehicle update the solids around all four rays are gathered,
// by the world for all vehicles at once (RayGather) or else by one broadphase query; each ray
// then tests only those.
class WheelRaycaster : public btVehicleRaycaster, public engine::PhysicsWorld::RayGather {
public:
    WheelRaycaster(engine::PhysicsWorld& world, const btCollisionObject& chassis) : world_(world) {
        ignore_ = &chassis;
    }

    void SetVehicle(const engine::WheelVehicle& vehicle, const CarController& owner) {
        vehicle_ = &vehicle;
        owner_ = &owner;
    }

    // The wheels' records and the controller's inputs, which the vehicle's update reads first.
    void Ahead() const override {
        if (vehicle_) {
            engine::Prefetch(vehicle_->HotBegin(), vehicle_->HotBytes());
        }
        engine::Prefetch(owner_, sizeof(CarController));
    }

    bool RayBox(glm::vec3& boxMin, glm::vec3& boxMax) const override {
        if (!vehicle_) {
            return false;
        }
        const btRaycastVehicle& vehicle = *vehicle_;
        const btTransform& pose = vehicle.getRigidBody()->getCenterOfMassTransform();
        // Asked again in the same pose (the action after the world's gather): the same box.
        if (hasBox_ && std::memcmp(&pose, &boxPose_, sizeof pose) == 0) {
            boxMin = boxMin_;
            boxMax = boxMax_;
            return true;
        }
        if (rays_ == 0) {
            KeepWheelRays(vehicle);  // the four wheels are added before the first step
        }
        // The world box of the rays' box in the chassis frame: its centre placed, its half size
        // through the rotation's magnitudes. The rays end at that box's corners (or within it),
        // so it holds them all; the pad keeps rounding out of it.
        const btMatrix3x3& basis = pose.getBasis();
        const btVector3 centre = pose * rayCentre_;
        btVector3 extent;
        for (int r = 0; r < 3; ++r) {
            extent[r] = std::abs(basis[r][0]) * rayHalf_[0] + std::abs(basis[r][1]) * rayHalf_[1] +
                        std::abs(basis[r][2]) * rayHalf_[2];
        }
        btVector3 lo = centre - extent;
        btVector3 hi = centre + extent;
        const btVector3 pad(0.01f, 0.01f, 0.01f);
        lo -= pad;
        hi += pad;
        boxMin = glm::vec3(lo.x(), lo.y(), lo.z());
        boxMax = glm::vec3(hi.x(), hi.y(), hi.z());
        hasBox_ = true;
        boxPose_ = pose;
        boxMin_ = boxMin;
        boxMax_ = boxMax;
        return true;
    }

    void Gather() {
        glm::vec3 lo;
        glm::vec3 hi;
        RayBox(lo, hi);
        near_ = Take(lo, hi);
        if (!near_) {
            world_.GatherSolids(lo, hi, ignore_, own_);
            near_ = &own_;
        }
    }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        engine::PhysicsWorld::NativeHit hit;
        if (!world_.CastSolidRayAmong(*near_, glm::vec3(from.x(), from.y(), from.z()),
                                      glm::vec3(to.x(), to.y(), to.z()), hit)) {
            return nullptr;
        }
        // The vehicle needs a body to push against; every solid collider has one.
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object));
        if (!body) {
            return nullptr;
        }
        result.m_hitPointInWorld.setValue(hit.point.x, hit.point.y, hit.point.z);
        result.m_hitNormalInWorld.setValue(hit.normal.x, hit.normal.y, hit.normal.z);
        result.m_distFraction = hit.fraction;
        return body;
    }

private:
    static constexpr int kMostWheels = 4;  // a CarController's

    // The box of the wheels' rays in the chassis frame: each from its suspension point, along
    // its direction, as long as the rest length and the radius.
    void KeepWheelRays(const btRaycastVehicle& vehicle) const {
        rays_ = std::min(vehicle.getNumWheels(), kMostWheels);
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 hi = -lo;
        for (int i = 0; i < rays_; ++i) {
            const btWheelInfo& wheel = vehicle.getWheelInfo(i);
            const btVector3& from = wheel.m_chassisConnectionPointCS;
            const btVector3 to =
                from +
                wheel.m_wheelDirectionCS * (wheel.getSuspensionRestLength() + wheel.m_wheelsRadius);
            lo.setMin(from);
            lo.setMin(to);
            hi.setMax(from);
            hi.setMax(to);
        }
        rayCentre_ = (lo + hi) * btScalar(0.5);
        rayHalf_ = (hi - lo) * btScalar(0.5);
    }

    engine::PhysicsWorld& world_;
    const engine::WheelVehicle* vehicle_ = nullptr;
    const CarController* owner_ = nullptr;
    mutable int rays_ = 0;
    // The box of all the rays in the chassis frame.
    mutable btVector3 rayCentre_{0, 0, 0};
    mutable btVector3 rayHalf_{0, 0, 0};
    // The last box and the chassis pose it was made in; the wheels' geometry does not change
    // while the vehicle lives (a change makes a new one).
    mutable bool hasBox_ = false;
    mutable btTransform boxPose_;
    mutable glm::vec3 boxMin_{0, 0, 0};
    mutable glm::vec3 boxMax_{0, 0, 0};
    const std::vector<const btCollisionObject*>* near_ = &own_;
    std::vector<const btCollisionObject*> own_;  // when the world gathered none for this box
};

// The held inputs as wheel steering, engine forces and brakes, as Bullet's setSteeringValue,
// applyEngineForce and setBrake take them, written into the vehicle's own wheel records. This runs
// at the start of each vehicle update, in the step, where the wheels are read anyway; Move itself
// only keeps the inputs.
void WriteInputs(const CarController& c, engine::WheelVehicle& vehicle) {
    const float dt = engine::Engine::Get().time().fixedDeltaTime;
    const float steer = c.steerInput * glm::radians(c.maxSteerAngle);
    vehicle.SetWheelSteering(0, steer);
    vehicle.SetWheelSteering(1, steer);
    const DriveType drive = c.driveType;
    const bool driven[4] = {drive != DriveType::RearWheel, drive != DriveType::RearWheel,
                            drive != DriveType::FrontWheel, drive != DriveType::FrontWheel};
    const int drivenCount = drive == DriveType::FourWheel ? 4 : 2;
    // Bullet takes brakes as the most impulse per step that may stop a wheel's rolling, and uses
    // a wheel's brake only while it has no engine force.
    const float braking = -c.footBrakeInput;
    for (int i = 0; i < 4; ++i) {
        float engineForce = 0;
        float brake = 0;
        if (c.reversing) {
            // The foot brake is the reverse pedal now; without it the car brakes to a stand.
            if (braking > 0) {
                engineForce = driven[i] ? -braking * c.maxEngineForce / drivenCount : 0;
            } else {
                brake = c.maxBrakeForce / 4 * dt;
            }
        } else if (braking > 0) {
            brake = braking * c.maxBrakeForce / 4 * dt;
        } else if (c.throttleInput > 0) {
            engineForce = driven[i] ? c.throttleInput * c.maxEngineForce / drivenCount : 0;
        } else {
            brake = c.engineDrag / 4 * dt;
        }
        if (i >= 2 && c.handBrakeInput > 0) {
            engineForce = 0;
            brake = std::max(brake, c.handBrakeInput * c.handBrakeForce / 2 * dt);
        }
        vehicle.SetWheelDrive(i, engineForce, std::max(brake, 0.0f));
    }
}

// Bullet's raycast vehicle, plus the top-speed cap right after its own update, so the velocity
// the step leaves behind is never above the top speed.
class CappedVehicle : public engine::WheelVehicle {
public:
    CappedVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster* raycaster,
                  const CarController& owner)
        : engine::WheelVehicle(tuning, chassis, raycaster), raycaster_(*raycaster), owner_(owner) {}

    void updateAction(btCollisionWorld* world, btScalar step) override {
        WriteInputs(owner_, *this);
        raycaster_.Gather();
        btRaycastVehicle::updateAction(world, step);
        btRigidBody* body = getRigidBody();
        const btScalar limit = std::max(0.0f, owner_.SpeedLimit()) / kMphPerMetrePerSecond;
        const btVector3 v = body->getLinearVelocity();
        const btScalar speed = v.length();
        if (speed > limit) {
            // A hair under the limit, so rounding on the way to mph never shows it above.
            body->setLinearVelocity(speed > 0 ? v * (limit * (1 - 1e-6f) / speed)
                                              : btVector3(0, 0, 0));
        }
    }

private:
    WheelRaycaster& raycaster_;
    const CarController& owner_;
};

}  // namespace

struct CarRig {
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<CappedVehicle> vehicle;
};

CarController::RigGeometry CarController::GeometryOf(const CarController& c,
                                                     const engine::Rigidbody& rb) {
    return {c.wheelBase,
            c.trackWidth,
            c.connectionHeight,
            c.wheelRadius,
            c.suspensionRestLength,
            c.suspensionStiffness,
            c.suspensionCompression,
            c.suspensionRelaxation,
            c.frictionSlip,
            c.rollInfluence,
            rb.mass};
}

void CarController::OnCreate() {
    if (preset == VehiclePreset::Train) {
        ApplyTrainPreset();
    }
    body_.value = object().GetComponent<engine::Rigidbody>();
    if (!body_.value) {
        engine::Log::Error(fmt::format("CarController on {} needs a Rigidbody on the same object",
                                       object().Path()));
    }
}

void CarController::ApplyTrainPreset() {
    constexpr float kMass = 20000;  // kg
    topSpeed = 50;
    gearCount = 4;
    maxEngineForce = kMass * 1.2f;  // about 1.2 m/s2 from standing
    maxBrakeForce = kMass * 1.5f;
    handBrakeForce = kMass * 1.0f;
    engineDrag = kMass * 0.3f;
    canReverse = false;
    driveType = DriveType::FourWheel;
    maxSteerAngle = 12;
    wheelBase = 10;
    trackWidth = 2;
    connectionHeight = 0.6f;
    wheelRadius = 0.45f;
    suspensionRestLength = 0.3f;
    suspensionStiffness = 30;
    suspensionCompression = 5.5f;
    suspensionRelaxation = 3;
    frictionSlip = 5;
    rollInfluence = 0.05f;
    if (engine::Rigidbody* rb = object().GetComponent<engine::Rigidbody>()) {
        rb->mass = kMass;
    }
}

float CarController::CurrentSpeed() const {
    const engine::Rigidbody* rb = body_.value.Get();
    if (!rb) {
        return 0;
    }
    return SpeedOf(rb->velocity);
}

float CarController::SpeedOf(const glm::vec3& velocity) {
    const float mph = glm::length(velocity) * kMphPerMetrePerSecond;
    return mph < kStandstillMph || !std::isfinite(mph) ? 0 : mph;
}

float CarController::SpeedLimit() const {
    return reversing ? topSpeed * std::clamp(reverseSpeedFactor, 0.0f, 1.0f) : topSpeed;
}

float CarController::ForwardSpeed() const {
    const engine::Rigidbody* rb = body_.value.Get();
    if (!rb) {
        return 0;
    }
    const float along = glm::dot(rb->velocity, transform().forward());
    return std::isfinite(along) ? along : 0;
}

bool CarController::UpdateGearDirection(float dt) {
    const bool before = reversing;
    const float alongMph = ForwardSpeed() * kMphPerMetrePerSecond;
    if (!canReverse) {
        reversing = false;
        standingBraked = 0;
        return before != reversing;
    }
    if (!reversing) {
        const bool brakingAtAStand =
            footBrakeInput < 0 && throttleInput <= 0 && std::fabs(alongMph) < kGearChangeMph;
        standingBraked = brakingAtAStand ? standingBraked + dt : 0;
        if (standingBraked >= reverseHoldSeconds) {
            reversing = true;
            standingBraked = 0;
        }
    } else if (footBrakeInput >= 0 && -alongMph < kGearChangeMph) {
        // Let go of the brake (or on the throttle) and the backward roll is as good as stopped.
        reversing = false;
    }
    return before != reversing;
}

int CarController::CurrentGear() const {
    const float speed = CurrentSpeed();
    if (speed <= 0 || gearCount < 1) {
        return 0;
    }
    if (!(topSpeed > 0)) {
        return gearCount;
    }
    const int gear = 1 + static_cast<int>(std::min(speed / topSpeed, 1.0f) * gearCount);
    return std::clamp(gear, 1, gearCount);
}

void CarController::Move(float steering, float throttle, float footBrake, float handBrake) {
    auto clamp = [](float v, float lo, float hi) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : 0;
    };
    steerInput = clamp(steering, -1, 1);
    throttleInput = clamp(throttle, 0, 1);
    footBrakeInput = clamp(footBrake, -1, 0);
    handBrakeInput = clamp(handBrake, 0, 1);
    WakeForInputs();
}

int CarController::WheelsOnGround() const {
    const CarRig* rig = rig_.value.get();
    if (!rig) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < rig->vehicle->getNumWheels(); ++i) {
        count += rig->vehicle->WheelOnGround(i) ? 1 : 0;
    }
    return count;
}

void CarController::OnPhysicsStep() {
    engine::Rigidbody* rb = body_.value.Get();
    if (!rb) {
        body_.value = object().GetComponent<engine::Rigidbody>();  // added after creation
        rb = body_.value.Get();
    }
    if (!rb) {
        return;
    }
    if (rig_.value && (rigChassis_.value != rb->NativeBody() ||
                       !(rigGeometry_.value == GeometryOf(*this, *rb)))) {
        Detach();
    }
    if (!rig_.value) {
        Attach();  // the vehicle takes the held inputs from its first update on
    }
    if (canReverse || reversing) {
        if (UpdateGearDirection(engine::Engine::Get().time().fixedDeltaTime)) {
            WakeForInputs();
        }
    }
}

void CarController::OnDisable() {
    Detach();
}

void CarController::Attach() {
    engine::Rigidbody* rb = body_.value.Get();
    btRigidBody* chassis = rb ? rb->NativeBody() : nullptr;
    if (!chassis) {
        return;
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get();
    auto rig = std::make_shared<CarRig>();
    rig->chassis = chassis;
    const float mass = rb->mass > 0 ? rb->mass : 1;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionRelaxation;
    tuning.m_maxSuspensionTravelCm = std::max(suspensionRestLength, 0.01f) * 100;
    tuning.m_frictionSlip = frictionSlip;
    tuning.m_maxSuspensionForce = mass * 30;  // twelve times each wheel's share of the weight
    rig->raycaster = std::make_unique<WheelRaycaster>(world, *chassis);
    rig->vehicle = std::make_unique<CappedVehicle>(tuning, chassis, rig->raycaster.get(), *this);
    rig->raycaster->SetVehicle(*rig->vehicle, *this);
    rig->vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0);
    const btVector3 axle(-1, 0, 0);  // with y up, this makes +z the rolling direction
    const float x = trackWidth * 0.5f;
    const float z = wheelBase * 0.5f;
    rig->vehicle->m_wheelInfo.reserve(4);  // one block for the four, not three as they grow
    const btVector3 points[4] = {{-x, connectionHeight, z},
                                 {x, connectionHeight, z},
                                 {-x, connectionHeight, -z},
                                 {x, connectionHeight, -z}};
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& wheel = rig->vehicle->addWheel(points[i], down, axle, suspensionRestLength,
                                                    wheelRadius, tuning, i < 2);
        wheel.m_rollInfluence = rollInfluence;
    }
    chassis->activate(true);
    rig_.value = rig;
    rigChassis_.value = chassis;
    rigGeometry_.value = GeometryOf(*this, *rb);
    world.AddBodyAction(
        *rb, rig->vehicle.get(), [this] { rig_.value.reset(); }, rig->raycaster.get());
}

void CarController::Detach() {
    if (!rig_.value) {
        return;
    }
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Find()) {
        world->RemoveBodyAction(rig_.value->vehicle.get());
    }
    rig_.value.reset();
}

void CarController::WakeForInputs() {
    CarRig* rig = rig_.value.get();
    if (rig && (throttleInput > 0 || steerInput != 0 || (reversing && footBrakeInput < 0))) {
        rig->chassis->activate(true);
    }
}

}  // namespace vehicles
