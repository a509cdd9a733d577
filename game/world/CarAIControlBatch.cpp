#include "game/world/CarAIControlBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Prefetch.h"
#include "vehicles/CarController.h"

namespace game {

namespace {
// How many members ahead the drivers, their poses, bodies and controllers are asked for.
constexpr std::size_t kAhead = 8;

using engine::math::Pick;

// Asks for this many cache lines from p on.
void PrefetchLines(const void* p, int lines) {
    engine::Prefetch(p, static_cast<std::size_t>(lines) * 64);
}

// An object's parent and its transform's local pose, just after it: the lines the pass reads of a
// root vehicle and a target under it, and no more.
void PrefetchPose(const engine::Object& o) {
    const engine::Transform& t = o.transform();
    engine::PrefetchSpan(reinterpret_cast<const char*>(&t) - 8, t.LocalPoseEnd());
}
}  // namespace

// The driving step of the lanes gathered, as straight loops over their columns. The same rules as
// CarAIControl::DrivingStep in the same order; the aim point and the aim's local point formed
// from the vehicle's pose for a target under it and for one elsewhere alike.
void CarAIControlBatch::Lanes::DriveBlock(Block& block) {
    using engine::math::Clamp;
    using engine::math::Clamp01;
    auto& c = block.at;
    const std::size_t count = block.size();
    for (std::size_t j = 0; j < count; ++j) {
        const float px = c[kPx][j], py = c[kPy][j], pz = c[kPz][j];
        const float qw = c[kQw][j], qx = c[kQx][j], qy = c[kQy][j], qz = c[kQz][j];
        const float sx = c[kSx][j], sy = c[kSy][j], sz = c[kSz][j];
        const float lx = c[kAimX][j], ly = c[kAimY][j], lz = c[kAimZ][j];
        const float rw = c[kAimQw][j], rx = c[kAimQx][j], ry = c[kAimQy][j], rz = c[kAimQz][j];
        const bool under = c[kUnder][j] > 0.5f;
        // The aim's right axis in its own frame (the parent's, or the world's).
        const float ax = 1 - 2 * (ry * ry + rz * rz);
        const float ay = 2 * (rx * ry + rw * rz);
        const float az = 2 * (rx * rz - rw * ry);
        // q * v for the vehicle's unit rotation, as glm's quaternion-vector product forms it:
        // v + ((uv w) + uuv) 2 with uv = u x v, uuv = u x uv, u = (qx, qy, qz).
        auto rotate = [&](float vx, float vy, float vz, float& ox, float& oy, float& oz) {
            const float uvx = qy * vz - vy * qz;
            const float uvy = qz * vx - vz * qx;
            const float uvz = qx * vy - vx * qy;
            const float uuvx = qy * uvz - uvy * qz;
            const float uuvy = qz * uvx - uvz * qx;
            const float uuvz = qx * uvy - uvx * qy;
            ox = vx + ((uvx * qw) + uuvx) * 2.0f;
            oy = vy + ((uvy * qw) + uuvy) * 2.0f;
            oz = vz + ((uvz * qw) + uuvz) * 2.0f;
        };
        float wx, wy, wz;
        rotate(sx * lx, sy * ly, sz * lz, wx, wy, wz);
        float gx, gy, gz;
        rotate(ax, ay, az, gx, gy, gz);
        const float aimPx = Pick(under, px + wx, lx);
        const float aimPy = Pick(under, py + wy, ly);
        const float aimPz = Pick(under, pz + wz, lz);
        const float aimRx = Pick(under, gx, ax);
        const float aimRy = Pick(under, gy, ay);
        const float aimRz = Pick(under, gz, az);

        const float top = c[kTop][j];
        const float dx = aimPx - px, dy = aimPy - py, dz = aimPz - pz;
        c[kDeltaX][j] = dx;
        c[kDeltaY][j] = dy;
        c[kDeltaZ][j] = dz;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float maxDistance = c[kMaxDistance][j];
        // Each value formed whether or not it is taken, so that the loop has no branches.
        const float closeness = Clamp01((distance - maxDistance) / (0 - maxDistance));
        const float distanceFactor = Pick(maxDistance == 0, 0.0f, closeness);
        c[kDistanceFactor][j] = distanceFactor;
        const float avx = c[kSpinX][j], avy = c[kSpinY][j], avz = c[kSpinZ][j];
        const float spinning = std::sqrt(avx * avx + avy * avy + avz * avz) * c[kSpinFactor][j];
        c[kSpinning][j] = spinning;
        const float maxAngle = c[kMaxAngle][j];
        const float turn = Clamp01(spinning / maxAngle);
        const float turning = Pick(maxAngle == 0, 0.0f, turn);
        const float caution = std::max(turning, distanceFactor);
        c[kCaution][j] = caution;
        float desired = top + (top * c[kSpeedFactor][j] - top) * Clamp01(caution);
        const bool avoiding = c[kAvoiding][j] > 0.5f;
        const float slowed = desired * c[kSlowdown][j];
        desired = Pick(avoiding, slowed, desired);
        c[kDesired][j] = desired;
        const float wander = (2 * c[kLateralNoise][j] - 1) * c[kWanderDistance][j];
        const float offset = c[kPathOffset][j];
        const float side = Pick(avoiding, offset, wander);
        const float ox = aimPx + aimRx * side;
        const float oy = aimPy + aimRy * side;
        const float oz = aimPz + aimRz * side;
        c[kOffsetX][j] = ox;
        c[kOffsetY][j] = oy;
        c[kOffsetZ][j] = oz;

        const float v = c[kSpeed][j];
        const float braking = c[kBrakeSensitivity][j];
        const float speeding = c[kAccelSensitivity][j];
        const float sensitivity = Pick(desired < v, braking, speeding);
        c[kSensitivity][j] = sensitivity;
        const float wanted = Clamp((desired - v) * sensitivity, -1.0f, 1.0f);
        float accel = Pick(c[kCanDrive][j] > 0.5f, wanted, 0.0f);
        const float amount = c[kWanderAmount][j];
        accel *= (1 - amount) + c[kAccelNoise][j] * amount;
        c[kAccel][j] = accel;

        // Into the vehicle's frame by the conjugate rotation, then the scale undone.
        const float ex = ox - px, ey = oy - py, ez = oz - pz;
        const float tx = 2 * (-qy * ez + qz * ey);
        const float ty = 2 * (-qz * ex + qx * ez);
        const float tz = 2 * (-qx * ey + qy * ex);
        const float fx = (ex + qw * tx + (-qy * tz + qz * ty)) / sx;
        const float fy = (ey + qw * ty + (-qz * tx + qx * tz)) / sy;
        const float fz = (ez + qw * tz + (-qx * ty + qy * tx)) / sz;
        const float hx = lx + ax * side / sx;
        const float hy = ly + ay * side / sy;
        const float hz = lz + az * side / sz;
        const float localX = Pick(under, hx, fx);
        const float localY = Pick(under, hy, fy);
        const float localZ = Pick(under, hz, fz);
        c[kLocalX][j] = localX;
        c[kLocalY][j] = localY;
        c[kLocalZ][j] = localZ;

        // math::Atan2 without its branches; what it hands to the library (zeros, infinities,
        // NaN) is done again by it when the lane is written back.
        const float ay2 = std::abs(localX);
        const float ax2 = std::abs(localZ);
        float a = engine::math::AtanUnit(std::min(ax2, ay2) / std::max(ax2, ay2));
        a = Pick(ay2 > ax2, 1.57079632679489662f - a, a);
        a = Pick(localZ < 0, 3.14159265358979324f - a, a);
        a = std::copysign(a, localX);
        const float angle = a * 57.29578f;
        c[kAngle][j] = angle;
        const float steer = Clamp(angle * c[kSteerSensitivity][j], -1.0f, 1.0f);
        c[kSteer][j] = Pick(v < 0, -steer, steer);
    }
}

void CarAIControlBatch::Resolve(Resolved& r, CarAIControl& driver) {
    r.targetAddress = driver.m_Target.Address();
    r.bodyAddress = driver.m_Rigidbody.Address();
    r.carAddress = driver.m_CarController.Address();
    r.step.target = driver.m_Target.Get();
    r.step.body = driver.m_Rigidbody.Get();
    r.step.car = driver.m_CarController.Get();
    r.step.fast = nullptr;
    r.step.fastBody = nullptr;
    r.fastBodyAddress = nullptr;
    if (auto* car = dynamic_cast<vehicles::CarController*>(r.step.car)) {
        r.step.fast = car;
        r.step.fastBody = car->Body();
        r.fastBodyAddress = car->BodyAddress();
    }
}

bool CarAIControlBatch::Gather(Lanes::Block& lanes, std::size_t j, CarAIControl& driver,
                               Resolved& r, float now, NoiseColumn& noise) {
    const engine::Object* target = r.step.target;
    const engine::Object& me = driver.object();
    if (!r.step.car || !r.step.body || !target || !driver.m_Driving || me.parent()) {
        return false;
    }
    auto put = [&lanes, j](int column, float value) { lanes.Put(j, column, value); };
    const engine::Transform& self = me.transform();
    const glm::vec3 p = self.localPosition();
    const glm::quat q = self.localRotation();
    const glm::vec3 scale = self.localScale();
    put(Lanes::kPx, p.x);
    put(Lanes::kPy, p.y);
    put(Lanes::kPz, p.z);
    put(Lanes::kQw, q.w);
    put(Lanes::kQx, q.x);
    put(Lanes::kQy, q.y);
    put(Lanes::kQz, q.z);
    put(Lanes::kSx, scale.x);
    put(Lanes::kSy, scale.y);
    put(Lanes::kSz, scale.z);
    const engine::Transform& aim = target->transform();
    const bool under = target->parent() == &me;
    const glm::vec3 at = under ? aim.localPosition() : aim.position();
    const glm::quat turn = under ? aim.localRotation() : aim.rotation();
    put(Lanes::kAimX, at.x);
    put(Lanes::kAimY, at.y);
    put(Lanes::kAimZ, at.z);
    put(Lanes::kAimQw, turn.w);
    put(Lanes::kAimQx, turn.x);
    put(Lanes::kAimQy, turn.y);
    put(Lanes::kAimQz, turn.z);
    put(Lanes::kUnder, under ? 1.0f : 0.0f);
    const CarAIControl::Resolved& step = r.step;
    put(Lanes::kTop, step.fast ? step.fast->topSpeed : step.car->MaxSpeed());
    put(Lanes::kSpeed, step.fastBody ? vehicles::CarController::SpeedOf(step.fastBody->velocity)
                                     : step.car->CurrentSpeed());
    const glm::vec3 spin = step.body->angularVelocity;
    put(Lanes::kSpinX, spin.x);
    put(Lanes::kSpinY, spin.y);
    put(Lanes::kSpinZ, spin.z);
    put(Lanes::kMaxDistance, driver.m_CautiousMaxDistance);
    put(Lanes::kSpinFactor, driver.m_CautiousAngularVelocityFactor);
    put(Lanes::kMaxAngle, driver.m_CautiousMaxAngle);
    put(Lanes::kSpeedFactor, driver.m_CautiousSpeedFactor);
    const bool avoiding = now < driver.m_AvoidOtherCarTime;
    put(Lanes::kAvoiding, avoiding ? 1.0f : 0.0f);
    put(Lanes::kSlowdown, driver.m_AvoidOtherCarSlowdown);
    put(Lanes::kPathOffset, driver.m_AvoidPathOffset);
    put(Lanes::kWanderDistance, driver.m_LateralWanderDistance);
    // Both wanders read the same noise when their speeds are equal (the defaults).
    const float lateralX = now * driver.m_LateralWanderSpeed;
    const float accelX = now * driver.m_AccelWanderSpeed;
    const float lateral = avoiding ? 0.5f : r.wander.At(noise.Of(lateralX), driver.m_RandomPerlin);
    const float accelNoise = !avoiding && lateralX == accelX
                                 ? lateral
                                 : r.wander.At(noise.Of(accelX), driver.m_RandomPerlin);
    put(Lanes::kLateralNoise, lateral);
    put(Lanes::kAccelNoise, accelNoise);
    put(Lanes::kAccelSensitivity, driver.m_AccelSensitivity);
    put(Lanes::kBrakeSensitivity, driver.m_BrakeSensitivity);
    put(Lanes::kCanDrive, driver.canDrive ? 1.0f : 0.0f);
    put(Lanes::kWanderAmount, driver.m_AccelWanderAmount);
    put(Lanes::kSteerSensitivity, driver.m_SteerSensitivity);
    return true;
}

void CarAIControlBatch::WriteBack(const Lanes::Block& lanes, std::size_t j, CarAIControl& driver,
                                  const Resolved& r) {
    auto get = [&lanes, j](int column) { return lanes.Get(j, column); };
    driver.delta = {get(Lanes::kDeltaX), get(Lanes::kDeltaY), get(Lanes::kDeltaZ)};
    driver.distanceCautiousFactor = get(Lanes::kDistanceFactor);
    driver.spinningAngle = get(Lanes::kSpinning);
    driver.cautiousnessRequired = get(Lanes::kCaution);
    driver.desiredSpeed = get(Lanes::kDesired);
    driver.offsetTargetPos = {get(Lanes::kOffsetX), get(Lanes::kOffsetY), get(Lanes::kOffsetZ)};
    driver.accelBrakeSensitivity = get(Lanes::kSensitivity);
    driver.accel = get(Lanes::kAccel);
    const glm::vec3 local(get(Lanes::kLocalX), get(Lanes::kLocalY), get(Lanes::kLocalZ));
    driver.localTarget = local;
    float angle = get(Lanes::kAngle);
    float steer = get(Lanes::kSteer);
    const float ax = std::abs(local.z);
    const float ay = std::abs(local.x);
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (!(ax <= kLargest) || !(ay <= kLargest) || (ax == 0 && ay == 0)) {
        // What the lanes' arctangent leaves to the library.
        angle = engine::math::Atan2(local.x, local.z) * 57.29578f;
        steer = engine::math::Clamp(angle * driver.m_SteerSensitivity, -1.0f, 1.0f);
        if (get(Lanes::kSpeed) < 0) {
            steer = -steer;
        }
    }
    driver.targetAngle = angle;
    driver.steer = steer;
    const float footBrake = driver.handBrake ? -1.0f : 0.0f;
    if (r.step.fast) {
        r.step.fast->vehicles::CarController::Move(steer, driver.accel, footBrake, 0);
    } else {
        r.step.car->Move(steer, driver.accel, footBrake, 0);
    }
    if (driver.m_StopWhenTargetReached && glm::length(local) < driver.m_ReachTargetThreshold) {
        driver.m_Driving = false;
    }
}

void CarAIControlBatch::Step() {
    engine::Engine& engine = engine::Engine::Get();
    const float now = static_cast<float>(engine.time().time);
    members_.BeginPass(resolved_, engine.structureVersion(), Resolve);
    const std::size_t n = members_.PassSize();
    Resolved* resolved = resolved_.data();
    // A block of lanes at a time: gathered in member order (each lane's inputs read before any
    // of the block's vehicles is moved), driven, written back while its lines are still at
    // hand. A driver that cannot be gathered steps on its own where it comes.
    NoiseColumn noise;
    std::size_t i = 0;
    while (i < n) {
        lanes_.Clear();
        for (; i < n && !lanes_.Full(); ++i) {
            if (i + kAhead < n) {
                const Resolved& ahead = resolved[i + kAhead];
                if (const CarAIControl* driver = members_.At(i + kAhead)) {
                    // Up to the fields a step reads and writes (the wander row is ours).
                    engine::PrefetchSpan(driver, &driver->batchSlot);
                    PrefetchPose(driver->object());
                }
                if (ahead.step.target) {
                    PrefetchPose(*ahead.step.target);
                }
                if (ahead.step.body) {
                    PrefetchLines(&ahead.step.body->velocity, 1);
                }
                if (ahead.step.fast) {
                    PrefetchLines(ahead.step.fast, 4);
                }
            }
            if (i + kAhead / 2 < n) {
                if (const vehicles::CarController* car = resolved[i + kAhead / 2].step.fast) {
                    car->PrefetchForMove();
                }
            }
            CarAIControl* driver = members_.At(i);
            if (!driver) {
                continue;  // left during this pass
            }
            Resolved& r = resolved[i];
            if (driver->m_Target.Address() != r.targetAddress ||
                driver->m_Rigidbody.Address() != r.bodyAddress ||
                driver->m_CarController.Address() != r.carAddress ||
                (r.step.fast && r.step.fast->BodyAddress() != r.fastBodyAddress)) {
                Resolve(r, *driver);  // set to another since the last step
            }
            engine.Guard(*driver, "OnPhysicsStep", [&] {
                if (Gather(lanes_, lanes_.size(), *driver, r, now, noise)) {
                    lanes_.Add(i);
                } else if (r.step.car) {
                    driver->DrivingStep(r.step, now);
                } else {
                    driver->DrivingStep();  // throws for the empty controller, as the hook did
                }
            });
        }
        Lanes::DriveBlock(lanes_);
        for (std::size_t j = 0; j < lanes_.size(); ++j) {
            const std::size_t m = lanes_.Member(j);
            CarAIControl* driver = members_.At(m);
            if (!driver) {
                continue;  // left while another was gathered
            }
            engine.Guard(*driver, "OnPhysicsStep",
                         [&] { WriteBack(lanes_, j, *driver, resolved[m]); });
        }
    }
    members_.EndPass();
}

}  // namespace game
