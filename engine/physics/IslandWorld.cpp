/*
 * Runs a Bullet step in which moving bodies that nothing joins are each treated as an island of
 * one. calculateSimulationIslands tests for this and, when it holds, fills moving_ and awake_.
 * solveConstraints then merges those lists with the sorted contacts and joints and feeds the
 * solver through SolveIsland and SolveBatch, so it must follow in the same step; otherwise both
 * calls go to Bullet. A separate shortcut, armed by stepSimulation, lets updateActivationState
 * also do the work of synchronizeMotionStates and clearForces, which then skip theirs.
 */
#include "engine/physics/IslandWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "engine/physics/ParallelBodies.h"

namespace engine {

namespace {

// Settling a body is quick: a job is worth it only for this many.
constexpr std::size_t kBodiesPerJob = 512;

// The island a contact or joint belongs to: its first body's, unless that one is static or
// kinematic (Bullet's rule).
int IslandOf(const btCollisionObject* a, const btCollisionObject* b) {
    // A fixed body carries tag -1, so ground (-1) against a car tagged 5 gives 5, whichever comes
    // first.
    return a->getIslandTag() >= 0 ? a->getIslandTag() : b->getIslandTag();
}

int IslandOf(const btPersistentManifold* m) {
    return IslandOf(m->getBody0(), m->getBody1());
}

int IslandOf(const btTypedConstraint* c) {
    return IslandOf(&c->getRigidBodyA(), &c->getRigidBodyB());
}

struct ByManifoldIsland {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

struct ByConstraintIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

}  // namespace

bool IslandWorld::AllSingle() {
    // With splitting off, Bullet hands the solver everything as one group, which a walk body by
    // body would not reproduce.
    if (!m_islandManager->getSplitIslands()) {
        return false;
    }
    btOverlappingPairCache* pairs = getPairCache();
    const int pairCount = pairs->getNumOverlappingPairs();
    const btBroadphasePair* pair = pairCount ? pairs->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < pairCount; ++i) {
        const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
        // Overlapping bounds are enough, touching or not, because Bullet's own union step goes by
        // the same pairs. Static, kinematic and no-response objects do not merge islands, so a car
        // inside a trigger still counts as single.
        if (a && a->mergesSimulationIslands() && b && b->mergesSimulationIslands()) {
            return false;
        }
    }
    // Predictive contacts come from fast bodies whose bounds may not overlap yet, so the pair loop
    // alone could miss them.
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btCollisionObject* a = m_predictiveManifolds[i]->getBody0();
        const btCollisionObject* b = m_predictiveManifolds[i]->getBody1();
        if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject()) {
            return false;
        }
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* c = m_constraints[i];
        // A disabled joint unites nothing, and a joint to a fixed body leaves the moving one alone
        // in its island.
        if (c->isEnabled() && !c->getRigidBodyA().isStaticOrKinematicObject() &&
            !c->getRigidBodyB().isStaticOrKinematicObject()) {
            return false;
        }
    }
    return true;
}

// Bullet's calculateSimulationIslands and the sleep half of its island building, for islands of
// one body: each moving body's island is its own index among them, and one of them sleeps when
// it is neither active nor kept from deactivating.
void IslandWorld::calculateSimulationIslands() {
    // Kept for solveConstraints, which must take the same path as this call: only the single path
    // fills moving_ and awake_.
    single_ = AllSingle();
    if (!single_) {
        ++sharedSteps_;
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    ++singleSteps_;
    moving_.clear();
    awake_.clear();
    const int count = m_collisionObjects.size();
    for (int i = 0; i < count; ++i) {
        if (i + 4 < count) {
            Prefetch(m_collisionObjects[i + 4], 256);
        }
        btCollisionObject* object = m_collisionObjects[i];
        object->setHitFraction(btScalar(1.));
        if (object->isStaticOrKinematicObject()) {
            // The tag -1 makes IslandOf look at the other body. Both companion ids set here are
            // negative, which Bullet's sequential solver reads as "no solver body assigned yet".
            object->setIslandTag(-1);
            object->setCompanionId(-2);
            continue;
        }
        // The tag doubles as the index into moving_. For ground, car, wall, car the cars get 0 and
        // 1, and solveConstraints finds them again by that number.
        const int island = static_cast<int>(moving_.size());
        object->setIslandTag(island);
        object->setCompanionId(-1);
        const int state = object->getActivationState();
        // A body that wants deactivation has no neighbour in its island to keep it up, so it
        // sleeps at once.
        if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) {
            object->setActivationState(ISLAND_SLEEPING);
        }
        moving_.push_back(object);
        if (object->isActive()) {
            // Islands are added in rising order, which the walk in solveConstraints relies on.
            awake_.push_back(island);
        }
    }
}

void IslandWorld::solveConstraints(btContactSolverInfo& info) {
    if (!single_) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    // Used up here, so that another call without a new island pass goes to Bullet instead of
    // reading stale lists.
    single_ = false;
    // The joints by island, as Bullet's sorts them.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) {
        m_sortedConstraints[i] = m_constraints[i];
    }
    m_sortedConstraints.quickSort(ByConstraintIsland());
    constraintIslands_.clear();
    for (int i = 0; i < m_sortedConstraints.size(); ++i) {
        // The islands are copied in the joints' sorted order, so SolveIsland can search plain
        // numbers and use the position found as an index into m_sortedConstraints. Joints between
        // two fixed bodies get -1, sort first and are never picked.
        constraintIslands_.push_back(IslandOf(m_sortedConstraints[i]));
    }
    info_ = &info;
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    batchConstraints_.resize(0);
    btDispatcher* dispatcher = getDispatcher();
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), dispatcher->getNumManifolds());

    // The contacts of islands not all asleep; a kinematic body awake wakes what it touches.
    manifolds_.resize(0);
    bool woke = false;
    const bool skipEmpty = getDispatchInfo().m_deterministicOverlappingPairs;
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (skipEmpty && manifold->getNumContacts() == 0) {
            continue;
        }
        auto* a = const_cast<btCollisionObject*>(manifold->getBody0());
        auto* b = const_cast<btCollisionObject*>(manifold->getBody1());
        if ((a && a->getActivationState() != ISLAND_SLEEPING) ||
            (b && b->getActivationState() != ISLAND_SLEEPING)) {
            if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING &&
                a->hasContactResponse()) {
                // Asked before activate() changes the answer. Once set, woke stays set, and awake_
                // is rebuilt after the loop.
                woke = woke || !b->isActive();
                b->activate();
            }
            if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING &&
                b->hasContactResponse()) {
                woke = woke || !a->isActive();
                a->activate();
            }
            // Bullet's stock dispatcher refuses pairs without a dynamic body. That matters to the
            // walk below: an entry tagged -1 would sort first, match no island and hold start at
            // 0.
            if (dispatcher->needsResponse(a, b)) {
                manifolds_.push_back(manifold);
            }
        }
    }
    // awake_ was filled before these wakings, so it is made again from moving_, which keeps it in
    // rising order.
    if (woke) {
        awake_.clear();
        for (std::size_t i = 0; i < moving_.size(); ++i) {
            if (moving_[i]->isActive()) {
                awake_.push_back(static_cast<int>(i));
            }
        }
    }
    manifolds_.quickSort(ByManifoldIsland());
    const int sorted = manifolds_.size();
    manifoldIslands_.clear();
    for (int i = 0; i < sorted; ++i) {
        manifoldIslands_.push_back(IslandOf(manifolds_[i]));
    }

    // Bullet's walk over the islands in order: the contacts of an island are taken only while
    // the next ones in the sorted list are that island's; a sleeping island is not solved.
    int start = 0;
    std::size_t next = 0;
    const int islands = static_cast<int>(moving_.size());
    for (int island = 0; island < islands; ++island) {
        int own = 0;
        // With contacts of islands 0, 0, 2 and only island 2 awake, island 0 counts two and skips
        // them, island 1 counts none, and island 2 is solved with the third.
        if (start < sorted && manifoldIslands_[static_cast<std::size_t>(start)] == island) {
            int end = start + 1;
            while (end < sorted && manifoldIslands_[static_cast<std::size_t>(end)] == island) {
                ++end;
            }
            own = end - start;
        }
        if (next < awake_.size() && awake_[next] == island) {
            ++next;
            SolveIsland(&moving_[static_cast<std::size_t>(island)], 1,
                        own ? &manifolds_[start] : nullptr, own, island);
        }
        // Moves on for sleeping islands too; otherwise their contacts would block those of every
        // later island.
        start += own;
        if (next >= awake_.size()) {
            break;  // nothing is left to solve
        }
    }
    // Solves what SolveIsland gathered but left below the batch size.
    SolveBatch();
    m_constraintSolver->allSolved(info, getDebugDrawer());
    // Points at the caller's object, so it must not outlive this call.
    info_ = nullptr;
}

int IslandWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    // Only a step without substeps qualifies. When all motion states are to be synchronized,
    // inactive bodies need their poses written too, which SettleBody does not do.
    foldTail_ = maxSubSteps == 0 && !m_synchronizeAllMotionStates;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    // Both flags are dropped so that later calls from outside a step do Bullet's full work.
    foldTail_ = false;
    tailDone_ = false;
    return steps;
}

// One body's part of Bullet's updateActivationState, synchronizeSingleMotionState and
// clearForces.
void IslandWorld::SettleBody(btRigidBody* body, btScalar timeStep) {
    if (!body) {
        return;
    }
    // Comes first because it advances the resting time that wantsSleeping() judges.
    body->updateDeactivation(timeStep);
    if (body->wantsSleeping()) {
        if (body->isStaticOrKinematicObject()) {
            body->setActivationState(ISLAND_SLEEPING);
        } else {
            // Sleep takes two steps: a resting body is marked here, the next island pass puts it
            // to sleep, and then this pass zeroes its velocities.
            if (body->getActivationState() == ACTIVE_TAG) {
                body->setActivationState(WANTS_DEACTIVATION);
            }
            if (body->getActivationState() == ISLAND_SLEEPING) {
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
        body->setActivationState(ACTIVE_TAG);
    }
    if (body->isActive()) {
        synchronizeSingleMotionState(body);
    }
    // Done for sleeping bodies as well, so that no force is left over for the step in which they
    // wake.
    body->clearForces();
}

// Bullet's updateActivationState, synchronizeMotionStates and clearForces, body by body: none of
// them reads another body, and nothing runs between them in a step without substeps or a tick
// callback.
void IslandWorld::updateActivationState(btScalar timeStep) {
    if (!foldTail_ || m_internalTickCallback) {
        btDiscreteDynamicsWorld::updateActivationState(timeStep);
        return;
    }
    // Split over the job system's threads: each body's part reads and writes that body alone
    // (and its own motion state).
    btRigidBody** bodies = m_nonStaticRigidBodies.size() ? &m_nonStaticRigidBodies[0] : nullptr;
    ParallelForBodies(bodies, static_cast<std::size_t>(m_nonStaticRigidBodies.size()),
                      kBodiesPerJob,
                      [&](std::size_t, btRigidBody* body) { SettleBody(body, timeStep); });
    // Set only after every body is settled; the two calls that follow in the step rely on it.
    tailDone_ = true;
}

void IslandWorld::synchronizeMotionStates() {
    if (!tailDone_) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
    }
}

void IslandWorld::clearForces() {
    if (tailDone_) {
        // The last of the folded passes, so the flag is reset here and not in
        // synchronizeMotionStates, which runs before it.
        tailDone_ = false;
        return;
    }
    btDiscreteDynamicsWorld::clearForces();
}

void IslandWorld::SolveIsland(btCollisionObject** bodies, int bodyCount,
                              btPersistentManifold** manifolds, int manifoldCount, int islandId) {
    const btContactSolverInfo& info = *info_;
    // The island's joints: a run of the sorted ones.
    const auto first =
        std::lower_bound(constraintIslands_.begin(), constraintIslands_.end(), islandId);
    // With joint islands -1, 0, 2, 2, island 2 gets the run from index 2 up to 4, and island 1 an
    // empty one.
    const auto last = std::upper_bound(first, constraintIslands_.end(), islandId);
    const int constraintCount = static_cast<int>(last - first);
    btTypedConstraint** constraints =
        constraintCount ? &m_sortedConstraints[static_cast<int>(first - constraintIslands_.begin())]
                        : nullptr;
    // Without batching each island is solved on its own and the batch lists stay empty.
    if (info.m_minimumSolverBatchSize <= 1) {
        m_constraintSolver->solveGroup(bodies, bodyCount, manifolds, manifoldCount, constraints,
                                       constraintCount, info, getDebugDrawer(), getDispatcher());
        return;
    }
    for (int i = 0; i < bodyCount; ++i) {
        batchBodies_.push_back(bodies[i]);
    }
    for (int i = 0; i < manifoldCount; ++i) {
        batchManifolds_.push_back(manifolds[i]);
    }
    for (int i = 0; i < constraintCount; ++i) {
        batchConstraints_.push_back(constraints[i]);
    }
    // Only contacts and joints count, and the sum must exceed the limit: at a limit of 128, a
    // batch of 128 waits and one of 129 is solved.
    if (batchManifolds_.size() + batchConstraints_.size() > info.m_minimumSolverBatchSize) {
        SolveBatch();
    }
}

void IslandWorld::SolveBatch() {
    m_constraintSolver->solveGroup(
        batchBodies_.size() ? &batchBodies_[0] : nullptr, batchBodies_.size(),
        batchManifolds_.size() ? &batchManifolds_[0] : nullptr, batchManifolds_.size(),
        batchConstraints_.size() ? &batchConstraints_[0] : nullptr, batchConstraints_.size(),
        *info_, getDebugDrawer(), getDispatcher());
    // The lists are emptied so that no island is solved twice; resize(0) keeps their storage for
    // the next batch.
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    batchConstraints_.resize(0);
}

}  // namespace engine
