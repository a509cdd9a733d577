/*
 * Splits each group of bodies in two: those named by a manifold or constraint, or not movable, go
 * to Bullet's solver, and the rest are moved here one by one. solveGroup first gathers the touched
 * bodies, then sorts out the group either on the calling thread, handing each moved body to the
 * callback, or across jobs when no callback is set. MoveFree does the move itself. The lists are
 * members reused between calls, so one solver handles one group at a time.
 */
#include "engine/physics/ContactSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "engine/physics/ParallelBodies.h"

namespace engine {

namespace {

// Moving a body alone is quick: a job is worth it only for this many.
constexpr std::size_t kMovesPerJob = 512;

}  // namespace

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                   btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher) {
    // Every body a manifold (even one without points yet) or a constraint names stays with
    // Bullet's solver, whatever it does with it.
    touched_.clear();
    for (int i = 0; i < numManifolds; ++i) {
        touched_.push_back(manifolds[i]->getBody0());
        touched_.push_back(manifolds[i]->getBody1());
    }
    for (int i = 0; i < numConstraints; ++i) {
        touched_.push_back(&constraints[i]->getRigidBodyA());
        touched_.push_back(&constraints[i]->getRigidBodyB());
    }
    // Sorted for the binary search below; a body named by several manifolds appears several times,
    // which does no harm.
    std::sort(touched_.begin(), touched_.end());
    rest_.clear();
    free_ = 0;
    const auto alone = [&](btCollisionObject* object) {
        const btRigidBody* body = btRigidBody::upcast(object);
        return body && body->getInvMass() != 0 && !body->isStaticOrKinematicObject() &&
               !std::binary_search(touched_.begin(), touched_.end(), object);
    };
    if (moved_) {
        // One thread: each body moved alone is handed on at once, while its memory is at hand.
        for (int i = 0; i < numBodies; ++i) {
            // Fetches four bodies ahead while this one is worked on. In a group of 10, i = 5
            // fetches the last one and later rounds fetch nothing.
            if (i + 4 < numBodies) {
                Prefetch(bodies[i + 4], sizeof(btRigidBody));
            }
            btCollisionObject* object = bodies[i];
            if (alone(object)) {
                btRigidBody& body = *btRigidBody::upcast(object);
                MoveFree(body, info);
                moved_(movedContext_, body);
                ++free_;
            } else {
                rest_.push_back(object);
            }
        }
    } else {
        // The bodies moved alone read and write only themselves: split over the job system's
        // threads, then the others are listed in their order.
        isAlone_.resize(static_cast<std::size_t>(std::max(numBodies, 0)));
        ParallelForBodies(
            bodies, isAlone_.size(), kMovesPerJob,
            [&](std::size_t i, btCollisionObject* object) {
                // Each job writes just its own bytes. The flags are chars because vector<bool>
                // packs several into one byte, where writes from different threads would collide.
                isAlone_[i] = alone(object);
                if (isAlone_[i]) {
                    MoveFree(*btRigidBody::upcast(object), info);
                }
            },
            sizeof(btRigidBody));
        // Done on one thread after the jobs, so the order of the remaining bodies doesn't depend
        // on how the jobs were scheduled.
        for (int i = 0; i < numBodies; ++i) {
            if (isAlone_[static_cast<std::size_t>(i)]) {
                ++free_;
            } else {
                rest_.push_back(bodies[i]);
            }
        }
    }
    solved_ = static_cast<int>(rest_.size());
    // Appended rather than assigned, because a step may solve several groups and rest_ holds just
    // the latest.
    if (moved_) {
        solvedInStep_.insert(solvedInStep_.end(), rest_.begin(), rest_.end());
    }
    // Manifolds or constraints alone still need Bullet's solver, even when no body of the group is
    // left for it.
    if (rest_.empty() && numManifolds == 0 && numConstraints == 0) {
        return 0;
    }
    return btSequentialImpulseConstraintSolver::solveGroup(
        rest_.empty() ? nullptr : rest_.data(), static_cast<int>(rest_.size()), manifolds,
        numManifolds, constraints, numConstraints, info, debugDrawer, dispatcher);
}

void ContactSolver::MoveFree(btRigidBody& body, const btContactSolverInfo& info) {
    btSolverBody s;
    initSolverBody(&s, &body, info.m_timeStep);
    const int flags = body.getFlags();
    // The explicit form yields a torque, so it is scaled by the inverse inertia and the time step
    // and subtracted. The implicit forms below take the time step themselves and yield a velocity
    // change that is added as it is.
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
        const btVector3 force = body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
        s.m_externalTorqueImpulse -= force * body.getInvInertiaTensorWorld() * info.m_timeStep;
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) {
        s.m_externalTorqueImpulse += body.computeGyroscopicImpulseImplicit_World(info.m_timeStep);
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) {
        s.m_externalTorqueImpulse += body.computeGyroscopicImpulseImplicit_Body(info.m_timeStep);
    }
    if (info.m_splitImpulse) {
        s.writebackVelocityAndTransform(info.m_timeStep, info.m_splitImpulseTurnErp);
    } else {
        s.writebackVelocity();
    }
    // The solver body keeps the effect of forces apart from the velocity, so it must be added here
    // or gravity would be lost. A 2 kg body under -19.62 N for 1/60 s gains -19.62 x 0.5 / 60 =
    // -0.1635 m/s.
    body.setLinearVelocity(s.m_linearVelocity + s.m_externalForceImpulse);
    body.setAngularVelocity(s.m_angularVelocity + s.m_externalTorqueImpulse);
    if (info.m_splitImpulse) {
        body.setWorldTransform(s.m_worldTransform);
    }
    // Bullet uses the companion id as an index into its solver body pool; -1 says this body has no
    // entry there.
    body.setCompanionId(-1);
}

}  // namespace engine
