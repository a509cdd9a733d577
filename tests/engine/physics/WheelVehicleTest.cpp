/*
 * Drives one car on Bullet's btRaycastVehicle and on WheelVehicle and checks that both behave
 * alike, over whole drives and stage by stage. Whole drives feed both the same inputs and compare
 * each step. The stage tests let the world step, copy the vehicle's state into Bullet's wheel
 * records with SyncWheelInfo, run Bullet's stage by its qualified name, then run the vehicle's own
 * stage from the same state. The world holds the vehicle by raw pointer while the fixture owns it,
 * so it must leave the world before it is freed.
 */
#include "engine/physics/WheelVehicle.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Wheel rays against the world, passing through the own chassis.
class Rays : public btVehicleRaycaster {
public:
    explicit Rays(const btCollisionObject* chassis) : chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        PhysicsWorld::NativeHit hit;
        // A null result tells Bullet's vehicle that there is no ground under the wheel.
        if (!PhysicsWorld::Get().CastSolidRay({from.x(), from.y(), from.z()},
                                              {to.x(), to.y(), to.z()}, chassis_, hit)) {
            return nullptr;
        }
        result.m_hitPointInWorld.setValue(hit.point.x, hit.point.y, hit.point.z);
        result.m_hitNormalInWorld.setValue(hit.normal.x, hit.normal.y, hit.normal.z);
        // The fraction runs from 0 at from to 1 at to; Bullet multiplies it by the ray's length to
        // get the suspension length.
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(hit.object);
    }

private:
    const btCollisionObject* chassis_;
};

// Both lists grow by one entry a step, so an index means the same step in each.
struct Drive {
    std::vector<btVector3> positions;  // of the chassis, each step
    std::vector<int> contacts;         // wheels on the ground, each step
};

class WheelVehicleTest : public testing_support::EngineFixture {
protected:
    WheelVehicleTest() {
        Object& ground = engine().CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {500, 1, 500};
        // A kerb the car runs over on one side, so the wheels do not all see the same.
        Object& kerb = engine().CreateObject("Kerb");
        // Covers x from -1.3 to -0.3 with its top at 0.1: in the path of the wheels at x = -0.8
        // when the car goes straight, and clear of those at +0.8.
        kerb.transform().SetPosition({-0.8f, 0.05f, 12});
        kerb.AddComponent<BoxCollider>().size = {1, 0.1f, 1};
    }

    // A car as the vehicle package builds one, on Bullet's vehicle or on ours.
    template <class Vehicle>
    Vehicle& Car() {
        // One car at a time: this replaces rb_, rays_ and vehicle_, so an earlier vehicle has to
        // be removed from the world and released before the next call.
        Object& o = Staged("Car");
        o.transform().SetPosition({0, 0.1f, 0});
        rb_ = &o.AddComponent<Rigidbody>();
        rb_->mass = 1500;
        BoxCollider& chassis = o.AddComponent<BoxCollider>();
        chassis.center = {0, 0.95f, 0};
        chassis.size = {1.8f, 0.9f, 4.2f};
        o.SetActive(true);
        Frames(1);
        btRigidBody* body = rb_->NativeBody();
        rays_ = std::make_unique<Rays>(body);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 20;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_maxSuspensionTravelCm = 30;
        tuning.m_frictionSlip = 2.5f;
        // A cap of 45000 N a wheel. At rest each wheel carries about 1500 * 9.81 / 4 = 3679 N, so
        // the cap is far from ordinary driving.
        tuning.m_maxSuspensionForce = 1500 * 30;
        auto vehicle = std::make_unique<Vehicle>(tuning, body, rays_.get());
        // Right is x, up is y and forward is z, which is why getRightAxis gives column 0 later on.
        vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 points[4] = {
            {-0.8f, 0.5f, 1.3f}, {0.8f, 0.5f, 1.3f}, {-0.8f, 0.5f, -1.3f}, {0.8f, 0.5f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            // Bullet's wheel ray is rest length plus radius, 0.3 + 0.35 = 0.65 m, from the
            // connection point down. The last argument marks the first two as front wheels.
            vehicle->addWheel(points[i], {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.35f, tuning, i < 2)
                .m_rollInfluence = 0.1f;
        }
        // A body that falls asleep is no longer integrated, so a car standing still after braking
        // could drop out of the comparison.
        body->setActivationState(DISABLE_DEACTIVATION);
        PhysicsWorld::Get().AddBodyAction(*rb_, vehicle.get(), [] {});
        vehicle_.reset(vehicle.release());
        // The cast holds because the object was made as a Vehicle just above; vehicle_ only stores
        // it under its base type.
        return static_cast<Vehicle&>(*vehicle_);
    }

    // Settles, then drives with the wheels turned and brakes, as the same inputs for both.
    template <class Vehicle>
    Drive Run(Vehicle& v) {
        Drive out;
        for (int step = 0; step < 300; ++step) {
            // Steps 0 to 29 settle, the engine pulls from 30, the front wheels turn from 50, and
            // from 220 the brakes replace the engine.
            const bool braking = step >= 220;
            for (int i = 0; i < 4; ++i) {
                v.setSteeringValue(i < 2 && step >= 50 ? 0.25f : 0.0f, i);
                v.applyEngineForce(step >= 30 && !braking ? 1500.0f : 0.0f, i);
                v.setBrake(braking ? 100.0f : 0.0f, i);
            }
            // Inputs go in before the frame and results are read after it, so entry i shows what
            // the inputs of step i did.
            Frames(1);
            out.positions.push_back(v.getRigidBody()->getCenterOfMassPosition());
            int on = 0;
            for (int i = 0; i < 4; ++i) {
                on += OnGround(v, i) ? 1 : 0;
            }
            out.contacts.push_back(on);
        }
        return out;
    }
    static bool OnGround(const btRaycastVehicle& v, int i) {
        return v.getWheelInfo(i).m_raycastInfo.m_isInContact;
    }
    // WheelVehicle keeps contact itself and fills Bullet's records only on SyncWheelInfo, so it is
    // asked directly. Overloading picks this one for it at compile time.
    static bool OnGround(const WheelVehicle& v, int i) { return v.WheelOnGround(i); }

    ~WheelVehicleTest() override {
        // The members are freed before the base fixture, so the action has to come out here. Find
        // is used because the world may be gone already.
        if (vehicle_ && PhysicsWorld::Find()) {
            PhysicsWorld::Find()->RemoveBodyAction(vehicle_.get());
        }
    }

    Rigidbody* rb_ = nullptr;
    std::unique_ptr<Rays> rays_;
    // Declared after rays_ and so destroyed before it, as the vehicle points to that raycaster.
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

TEST_F(WheelVehicleTest, DrivesAsBulletsVehicleDoes) {
    Drive stock = Run(Car<btRaycastVehicle>());
    // The first car is unregistered, then freed, then its object destroyed, so the second starts
    // on the same empty road.
    PhysicsWorld::Find()->RemoveBodyAction(vehicle_.get());
    vehicle_.reset();
    engine().DestroyImmediate(rb_->object());
    Drive lean = Run(Car<WheelVehicle>());
    ASSERT_EQ(stock.positions.size(), lean.positions.size());
    // It went somewhere: turned, over the kerb, and braked.
    EXPECT_GT(stock.positions.back().length(), 10);
    EXPECT_GT(std::abs(stock.positions.back().x()), 2);
    for (std::size_t i = 0; i < stock.positions.size(); ++i) {
        // Checked at each step, so a drift that cancels out by the end still fails.
        ASSERT_LT((stock.positions[i] - lean.positions[i]).length(), 0.005f) << "step " << i;
        ASSERT_EQ(stock.contacts[i], lean.contacts[i]) << "step " << i;
    }
}

bool SameBits(const btVector3& a, const btVector3& b) {
    // Three scalars only: btVector3 carries a fourth that is no part of the vector.
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

// In every state of a drive (throttle, coasting, braking hard enough to slide, turning, over the
// kerb), the friction leaves the chassis moving as Bullet's friction does, to the bit.
TEST_F(WheelVehicleTest, FrictionIsBulletsToTheBit) {
    WheelVehicle& v = Car<WheelVehicle>();
    btRigidBody& chassis = *v.getRigidBody();
    int sliding = 0;
    int rolling = 0;
    for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < 4; ++i) {
            v.setSteeringValue(i < 2 && step >= 50 ? 0.4f : 0.0f, i);
            v.applyEngineForce(step >= 30 && step < 200 ? 4000.0f : 0.0f, i);
            // Brake 3000 is meant to slide: it caps an impulse, while grip allows about 3679 *
            // 0.02 * 2.5 = 184 a wheel. From step 260 a brake of 5 lets the car roll on.
            v.setBrake(step >= 200 && step < 260 ? 3000.0f : (step >= 260 ? 5.0f : 0.0f), i);
        }
        Frames(1);
        // Friction acts by impulses that change the velocity at once. It is saved here and
        // restored before the vehicle's own pass, so both start alike, and again at the end, so
        // the checks do not disturb the drive.
        const btVector3 linear = chassis.getLinearVelocity();
        const btVector3 angular = chassis.getAngularVelocity();
        // Bullet's friction on Bullet's wheels, given the state the step left in the records.
        v.SyncWheelInfo();
        btScalar skid[4];
        // The qualified name skips the virtual override and runs Bullet's own code.
        v.btRaycastVehicle::updateFriction(0.02f);
        const btVector3 bulletLinear = chassis.getLinearVelocity();
        const btVector3 bulletAngular = chassis.getAngularVelocity();
        for (int i = 0; i < 4; ++i) {
            skid[i] = v.getWheelInfo(i).m_skidInfo;
        }
        chassis.setLinearVelocity(linear);
        chassis.setAngularVelocity(angular);
        v.ApplyFriction(0.02f);
        SCOPED_TRACE(step);
        ASSERT_TRUE(SameBits(chassis.getLinearVelocity(), bulletLinear));
        ASSERT_TRUE(SameBits(chassis.getAngularVelocity(), bulletAngular));
        for (int i = 0; i < 4; ++i) {
            const btScalar ours = v.WheelSkid(i);
            ASSERT_EQ(std::memcmp(&skid[i], &ours, sizeof skid[i]), 0);
            // Bullet leaves the skid at 1 while a wheel grips and scales it down once the wanted
            // impulse passes the limit.
            sliding += skid[i] < 1 ? 1 : 0;
            // Without engine force Bullet solves for a rolling impulse, instead of taking force
            // times step, as in 4000 * 0.02 = 80.
            rolling += v.getWheelInfo(i).m_raycastInfo.m_isInContact &&
                               v.getWheelInfo(i).m_engineForce == 0
                           ? 1
                           : 0;
        }
        chassis.setLinearVelocity(linear);
        chassis.setAngularVelocity(angular);
    }
    // Both of friction's harder cases came up.
    EXPECT_GT(sliding, 10);
    EXPECT_GT(rolling, 10);
    EXPECT_GT(chassis.getCenterOfMassPosition().length(), 10);
}

TEST_F(WheelVehicleTest, FrictionAxleAndDrawingPoseAreBulletsWheelTransform) {
    WheelVehicle& v = Car<WheelVehicle>();
    Run(v);
    v.SyncWheelInfo();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        btWheelInfo& wheel = v.getWheelInfo(i);
        // Copied before updateWheelTransform below rewrites the record, to keep the axle as the
        // step left it.
        const btVector3 axle = wheel.m_worldTransform.getBasis().getColumn(v.getRightAxis());
        const bool onGround = v.WheelOnGround(i);
        const btScalar length = v.WheelSuspensionLength(i);
        const btTransform pose = v.WheelPose(i);
        // Drawing it changes nothing the next step reads.
        EXPECT_EQ(v.WheelOnGround(i), onGround);
        EXPECT_EQ(v.WheelSuspensionLength(i), length);
        // False asks for the chassis pose of the simulation, not the interpolated one.
        v.btRaycastVehicle::updateWheelTransform(i, false);
        const btTransform& bullet = v.getWheelTransformWS(i);
        EXPECT_LT((bullet.getOrigin() - pose.getOrigin()).length(), 1e-5f);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LT((bullet.getBasis().getColumn(c) - pose.getBasis().getColumn(c)).length(),
                      1e-5f)
                << "column " << c;
        }
        // The one column the step's friction reads was right without the rest.
        EXPECT_LT((bullet.getBasis().getColumn(v.getRightAxis()) - axle).length(), 1e-5f);
    }
}

// The springs and dampers push as Bullet's do, to the bit, in every state of a drive: settling,
// over the kerb, compressing and rebounding, and the wheels in the air after a jump.
TEST_F(WheelVehicleTest, SuspensionIsBulletsToTheBit) {
    WheelVehicle& v = Car<WheelVehicle>();
    int compressing = 0;
    int rebounding = 0;
    int inAir = 0;
    for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < 4; ++i) {
            v.setSteeringValue(i < 2 && step >= 50 ? 0.3f : 0.0f, i);
            v.applyEngineForce(step >= 20 ? 3000.0f : 0.0f, i);
        }
        if (step == 150) {
            // About 1.02 s in the air, or 51 steps, rising some 1.27 m, well beyond the reach of
            // the wheel rays.
            rb_->velocity.y = 5;  // off the ground for a while
        }
        Frames(1);
        v.SyncWheelInfo();
        // This stage only works out forces and does not push the chassis, so no velocity needs
        // restoring.
        v.btRaycastVehicle::updateSuspension(0.02f);
        btScalar bullet[4];
        for (int i = 0; i < 4; ++i) {
            bullet[i] = v.getWheelInfo(i).m_wheelsSuspensionForce;
            // Bullet clamps the force at 0, so -1 is no valid result, and a force that was never
            // written back cannot pass as a match.
            v.getWheelInfo(i).m_wheelsSuspensionForce = -1;
        }
        v.ApplySuspension();
        v.SyncWheelInfo();
        SCOPED_TRACE(step);
        for (int i = 0; i < 4; ++i) {
            const btWheelInfo& wheel = v.getWheelInfo(i);
            ASSERT_EQ(std::memcmp(&bullet[i], &wheel.m_wheelsSuspensionForce, sizeof bullet[i]), 0);
            // The sign picks the damper: negative means the spring is closing and uses the
            // compression value, otherwise the rebound value applies.
            if (!wheel.m_raycastInfo.m_isInContact) {
                ++inAir;
            } else if (wheel.m_suspensionRelativeVelocity < 0) {
                ++compressing;
            } else if (wheel.m_suspensionRelativeVelocity > 0) {
                ++rebounding;
            }
        }
    }
    EXPECT_GT(compressing, 10);
    EXPECT_GT(rebounding, 10);
    EXPECT_GT(inAir, 10);
    EXPECT_GT(v.getRigidBody()->getCenterOfMassPosition().length(), 10);
}

// A wheel added to a vehicle that has stepped joins the next step, and the others keep their
// spin and inputs.
TEST_F(WheelVehicleTest, AWheelAddedLaterJoinsAndTheOthersKeepTheirState) {
    WheelVehicle& v = Car<WheelVehicle>();
    for (int i = 0; i < 4; ++i) {
        v.applyEngineForce(2000.0f, i);
    }
    Frames(60);
    v.SyncWheelInfo();
    btScalar spin[4];
    for (int i = 0; i < 4; ++i) {
        // Kept by value: adding a wheel can move Bullet's wheel array, which would leave
        // references into it dangling.
        spin[i] = v.getWheelInfo(i).m_rotation;
        ASSERT_NE(spin[i], 0) << "wheel " << i << " rolled";
    }
    btRaycastVehicle::btVehicleTuning tuning;
    v.addWheel({0, 0.5f, 0}, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.35f, tuning, false);
    ASSERT_EQ(v.getNumWheels(), 5);
    EXPECT_FALSE(v.WheelOnGround(4));  // not cast yet
    // Syncing again after the addition shows that the vehicle's own state for the first four
    // wheels survived, not just Bullet's old records.
    v.SyncWheelInfo();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.getWheelInfo(i).m_rotation, spin[i]) << "wheel " << i;
        EXPECT_EQ(v.getWheelInfo(i).m_engineForce, 2000.0f) << "wheel " << i;
    }
    // One step casts the new wheel's first ray, and the others must turn further from the spin
    // they had.
    Frames(1);
    EXPECT_TRUE(v.WheelOnGround(4));
    v.SyncWheelInfo();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(v.getWheelInfo(i).m_rotation, spin[i]) << "wheel " << i << " rolls on";
    }
}

}  // namespace
