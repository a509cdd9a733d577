#include "engine/physics/IslandWorld.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "support/BulletBodies.h"

using namespace engine;

namespace {

// One scene in a world of either kind: boxes that settle on the ground and fall asleep (one
// pushed for a while first), one held to a fixed point by a joint, a kinematic paddle that sweeps
// through a sleeping box, two boxes that a joint holds together for a while, a box dropped onto a
// sleeping one and one drawn through its motion state.
template <class World>
struct Scene {
    Scene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(0, btVector3(0, -0.5f, 0), &ground);
        for (int i = 0; i < 6; ++i) {
            Add(5.0f + static_cast<float>(i), btVector3(6.0f * static_cast<float>(i), 0.6f, 0),
                &cube)
                .setAngularVelocity(btVector3(0, 0.2f * static_cast<float>(i), 0));
        }
        // Swinging from a fixed point, never asleep.
        btRigidBody& swing = Add(3, btVector3(-6, 5, 3), &cube);
        swing.setActivationState(DISABLE_DEACTIVATION);
        hung = std::make_unique<btPoint2PointConstraint>(swing, btVector3(1.5f, 0.5f, 0));
        world.addConstraint(hung.get());
        // A paddle moved by hand, far from everything until it sweeps through box 2.
        paddle = &Add(0, btVector3(12, 0.5f, -6), &cube);
        paddle->setCollisionFlags(paddle->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        paddle->setActivationState(DISABLE_DEACTIVATION);
        // A pair a joint will hold together, and a box held high until it is dropped.
        pairA = &Add(4, btVector3(-12, 0.6f, -8), &cube);
        pairB = &Add(4, btVector3(-10, 0.6f, -8), &cube);
        dropped = &Add(2, btVector3(6, 8, 0), &cube);
        dropped->setGravity(btVector3(0, 0, 0));
        dropped->setActivationState(DISABLE_DEACTIVATION);
        // A box drawn through its motion state, falling onto the ground.
        btVector3 inertia;
        cube.calculateLocalInertia(3, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(3, &drawn, &cube, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    ~Scene() {
        world.removeConstraint(hung.get());
        if (pair) {
            world.removeConstraint(pair.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    btRigidBody& Add(float mass, const btVector3& at, btCollisionShape* shape) {
        return testing_support::AddBulletBody(world, bodies, mass,
                                              btTransform(btQuaternion::getIdentity(), at), shape);
    }

    void Step(int step) {
        // Box 4 is pushed for a while: each step's force counts in that step only.
        if (step < 60) {
            bodies[5]->applyCentralForce(btVector3(40, 0, 10));
        }
        // The paddle sweeps through box 2's place from step 170 to 230.
        const float z =
            step >= 170 && step < 230 ? -3 + 0.1f * static_cast<float>(step - 170) : -6.0f;
        paddle->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(12, 0.5f, z)));
        if (step == 240) {
            pair = std::make_unique<btPoint2PointConstraint>(*pairA, *pairB, btVector3(1, 0, 0),
                                                             btVector3(-1, 0, 0));
            world.addConstraint(pair.get(), true);
            pairA->activate(true);
        }
        if (step == 280) {
            pair->setEnabled(false);
        }
        if (step == 320) {
            dropped->setGravity(world.getGravity());
            dropped->forceActivationState(ACTIVE_TAG);
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }

    btBoxShape ground{btVector3(60, 0.5f, 60)};
    btBoxShape cube{btVector3(0.5f, 0.5f, 0.5f)};
    btDefaultMotionState drawn{
        btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 0.4f), btVector3(30, 3, 5))};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btPoint2PointConstraint> hung;
    std::unique_ptr<btPoint2PointConstraint> pair;
    btRigidBody* paddle = nullptr;
    btRigidBody* pairA = nullptr;
    btRigidBody* pairB = nullptr;
    btRigidBody* dropped = nullptr;
};

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameVector(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

// Every body's pose, velocities and sleep state after every step, to the bit, through sleep,
// waking by a kinematic body and by a falling one, joints to the world and between bodies.
TEST(IslandWorldTest, SleepsWakesAndMovesAsBulletsWorldToTheBit) {
    Scene<btDiscreteDynamicsWorld> stock;
    Scene<IslandWorld> ours;
    int slept = 0;
    int wokeSleeping = 0;
    std::vector<int> before(stock.bodies.size(), ACTIVE_TAG);
    for (int step = 0; step < 420; ++step) {
        stock.Step(step);
        ours.Step(step);
        for (std::size_t i = 0; i < stock.bodies.size(); ++i) {
            const btRigidBody& a = *stock.bodies[i];
            const btRigidBody& b = *ours.bodies[i];
            SCOPED_TRACE(testing::Message() << "body " << i << " after step " << step);
            ASSERT_TRUE(
                SameVector(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()));
            for (int r = 0; r < 3; ++r) {
                ASSERT_TRUE(SameVector(a.getWorldTransform().getBasis()[r],
                                       b.getWorldTransform().getBasis()[r]));
            }
            ASSERT_TRUE(SameVector(a.getLinearVelocity(), b.getLinearVelocity()));
            ASSERT_TRUE(SameVector(a.getAngularVelocity(), b.getAngularVelocity()));
            ASSERT_EQ(a.getActivationState(), b.getActivationState());
            ASSERT_TRUE(SameBits(a.getDeactivationTime(), b.getDeactivationTime()));
            ASSERT_EQ(a.getIslandTag(), b.getIslandTag());
            ASSERT_TRUE(SameVector(a.getTotalForce(), b.getTotalForce()));
            const int state = a.getActivationState();
            slept += state == ISLAND_SLEEPING && before[i] != ISLAND_SLEEPING ? 1 : 0;
            wokeSleeping += state != ISLAND_SLEEPING && before[i] == ISLAND_SLEEPING ? 1 : 0;
            before[i] = state;
        }
        const btTransform& da = stock.drawn.m_graphicsWorldTrans;
        const btTransform& db = ours.drawn.m_graphicsWorldTrans;
        ASSERT_TRUE(SameVector(da.getOrigin(), db.getOrigin())) << "step " << step;
        ASSERT_TRUE(SameVector(da.getBasis()[0], db.getBasis()[0])) << "step " << step;
    }
    // The boxes fell asleep and were woken again; the step went both ways, and the one-pass way
    // for most of the run.
    EXPECT_GE(slept, 6);
    EXPECT_GE(wokeSleeping, 2);
    EXPECT_GT(ours.world.SingleIslandSteps(), 250);
    EXPECT_GT(ours.world.SharedIslandSteps(), 40);
    // The paddle pushed box 2 away and the dropped box landed on box 1.
    EXPECT_GT((stock.bodies[3]->getWorldTransform().getOrigin() - btVector3(12, 0.5f, 0)).length(),
              0.3f);
    EXPECT_LT(stock.dropped->getWorldTransform().getOrigin().y(), 3);
    EXPECT_LT(stock.drawn.m_graphicsWorldTrans.getOrigin().y(), 1);
    EXPECT_GT(stock.bodies[5]->getWorldTransform().getOrigin().x(), 24.5f);
}

}  // namespace
