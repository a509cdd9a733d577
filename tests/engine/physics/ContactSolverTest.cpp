/*
 * Runs two identical Bullet scenes side by side, one under Bullet's own sequential impulse solver
 * and one under ContactSolver, and requires the same bits from both. Scene builds the world around
 * whichever solver it is handed and drives it with a fixed pattern of forces, so the solver is the
 * one difference. The test steps both scenes in turn and compares body by body. Closing checks on
 * counters and motion make sure that the scene really exercised the solver.
 */
#include "engine/physics/ContactSolver.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/BulletBodies.h"

using namespace engine;

namespace {

// A bare Bullet world of bodies that touch nothing (some pushed, spun, damped, with each kind of
// spin term), a few that rest on the ground or on each other, and two held by a joint.
struct Scene {
    // The order of creation fixes the indices that failure messages show: 0 is the ground, 1 to 12
    // the slabs, 13 to 15 the resting cubes, 16 and 17 the jointed pair.
    explicit Scene(std::unique_ptr<btSequentialImpulseConstraintSolver> s) : solver(std::move(s)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        AddBody(0, btVector3(0, -0.5f, 0), &ground);
        const int gyros[] = {BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY,
                             BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD,
                             BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT, 0};
        for (int i = 0; i < 12; ++i) {
            // The slabs must stay clear of everything. Half a slab's diagonal is about 1.36, so
            // centres 3 apart start clear at any angle. In 300 steps of 0.02 s a fall covers about
            // 177, which from a height of 200 never reaches the ground.
            btRigidBody& b = AddBody(50.0f + 10.0f * static_cast<float>(i),
                                     btVector3(3.0f * static_cast<float>(i), 200, 7), &slab);
            b.setFlags(gyros[i % 4]);
            b.setAngularVelocity(btVector3(0.3f * static_cast<float>(i), 2.1f, -1.3f));
            b.setLinearVelocity(btVector3(1, 0.5f * static_cast<float>(i), -2));
            if (i % 3 == 0) {
                b.setDamping(0.3f, 0.05f);
            }
            if (i % 5 == 1) {
                // Set after the body has joined the world, because Bullet gives a body the world's
                // gravity on joining. This picks slabs 1, 6 and 11.
                b.setGravity(btVector3(0, 0, 0));
            }
            b.setActivationState(DISABLE_DEACTIVATION);
            pushed.push_back(&b);
        }
        // Resting on the ground, and one on top of another.
        AddBody(20, btVector3(-5, 0.5f, 0), &cube).setAngularVelocity(btVector3(0, 1, 0));
        AddBody(20, btVector3(-8, 0.5f, 0), &cube);
        AddBody(20, btVector3(-8, 1.6f, 0), &cube);
        // Picks the three cubes just added by counting back from the end, so it has to run before
        // the jointed pair is created.
        for (std::size_t i = bodies.size() - 3; i < bodies.size(); ++i) {
            bodies[i]->setActivationState(DISABLE_DEACTIVATION);
        }
        // A pair on a joint, falling from above everything onto the ground.
        btRigidBody& a = AddBody(10, btVector3(20, 30, -10), &cube);
        btRigidBody& c = AddBody(10, btVector3(22, 30, -10), &cube);
        c.setAngularVelocity(btVector3(0, 0, 3));
        a.setActivationState(DISABLE_DEACTIVATION);
        c.setActivationState(DISABLE_DEACTIVATION);
        // The pivots are in each body's own frame. The two bodies start turned by different
        // angles, so the pivots do not quite meet and the joint has an error to correct from the
        // first step.
        joint = std::make_unique<btPoint2PointConstraint>(a, c, btVector3(1, 0, 0),
                                                          btVector3(-1, 0, 0));
        world.addConstraint(joint.get());
    }
    ~Scene() {
        // The joint refers to two of the bodies, so it leaves the world before they do.
        world.removeConstraint(joint.get());
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    btRigidBody& AddBody(float mass, const btVector3& at, btCollisionShape* shape) {
        // Moving bodies each turned a little more than the one before.
        const btQuaternion turn = mass == 0
                                      ? btQuaternion::getIdentity()
                                      : btQuaternion(btVector3(1, 2, 3).normalized(),
                                                     0.1f * static_cast<float>(bodies.size()));
        return testing_support::AddBulletBody(world, bodies, mass, btTransform(turn, at), shape);
    }

    void Step(int n) {
        for (int s = 0; s < n; ++s) {
            for (std::size_t i = 0; i < pushed.size(); ++i) {
                // The push swings with s, which restarts at 0 on each call. With the test's calls
                // of 5 steps, k runs -3, -2, -1, 0, 1 and never gets to 3.
                const float k = static_cast<float>(s % 7) - 3;
                pushed[i]->applyCentralForce(btVector3(k * 40, 15, static_cast<float>(i)));
                pushed[i]->applyTorque(btVector3(3, k * 2, -1));
            }
            // Zero substeps makes Bullet advance by exactly the given 0.02 s, with no leftover
            // time or interpolation. It clears the forces afterwards, so they are applied anew
            // before each step.
            world.stepSimulation(0.02f, 0, 0.02f);
        }
    }

    btBoxShape ground{btVector3(50, 0.5f, 50)};
    btBoxShape slab{btVector3(1.2f, 0.2f, 0.6f)};
    btBoxShape cube{btVector3(0.5f, 0.5f, 0.5f)};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    // The world keeps plain pointers to the four objects passed here. They are declared above it
    // so that they are built earlier and destroyed later.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, solver.get(), &config};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Borrowed from bodies. The pointers stay good as that vector grows, because each body has its
    // own allocation.
    std::vector<btRigidBody*> pushed;
    std::unique_ptr<btPoint2PointConstraint> joint;
};

bool SameBits(const btVector3& a, const btVector3& b) {
    // Compares x, y and z and leaves out the unused fourth component. This is stricter than ==, as
    // 0.0 and -0.0 count as different.
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

// Poses and velocities of every body, to the bit, after each of many steps.
TEST(ContactSolverTest, EveryBodyMovesAsUnderBulletsSolverToTheBit) {
    Scene stock(std::make_unique<btSequentialImpulseConstraintSolver>());
    auto solver = std::make_unique<ContactSolver>();
    // Taken before the pointer is moved into the scene. The move hands over ownership but leaves
    // the object where it is, so its counters can still be read at the end.
    ContactSolver& ours = *solver;
    Scene scene(std::move(solver));
    // 60 rounds of 5 steps make 300 steps, compared after every fifth. The first mismatch ends the
    // test, since a difference would only spread from there.
    for (int round = 0; round < 60; ++round) {
        stock.Step(5);
        scene.Step(5);
        for (std::size_t i = 0; i < stock.bodies.size(); ++i) {
            const btRigidBody& a = *stock.bodies[i];
            const btRigidBody& b = *scene.bodies[i];
            const btTransform& pa = a.getWorldTransform();
            const btTransform& pb = b.getWorldTransform();
            SCOPED_TRACE(testing::Message() << "body " << i << " after " << (round + 1) * 5);
            ASSERT_TRUE(SameBits(pa.getOrigin(), pb.getOrigin()));
            for (int r = 0; r < 3; ++r) {
                ASSERT_TRUE(SameBits(pa.getBasis()[r], pb.getBasis()[r]));
            }
            ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity()));
            ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity()));
            ASSERT_TRUE(
                SameBits(a.getInterpolationLinearVelocity(), b.getInterpolationLinearVelocity()));
        }
    }
    // The scene moved, spun and touched: the bodies in the air went round the solver's pools.
    EXPECT_GT(ours.FreeBodies(), 10);
    // Five moving bodies touch something or hang on the joint: the three cubes and the pair.
    EXPECT_GE(ours.SolvedBodies(), 5);
    // Guards against two worlds that agree because nothing happens: slab 0 must have fallen from
    // 200, and slab 2 must still be spinning.
    EXPECT_LT(stock.pushed[0]->getWorldTransform().getOrigin().y(), 199);
    EXPECT_GT(stock.pushed[2]->getAngularVelocity().length(), 0.5f);
}

}  // namespace
