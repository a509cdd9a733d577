// The vehicle package's hooks: Bullet actions that live and go with a body.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/JobSystem.h"

namespace engine {

namespace {

// Bodies below this many run on the caller: waking threads costs more than a few vehicles.
constexpr std::size_t kBodiesPerJob = 32;

}  // namespace

void PhysicsWorld::AddBodyAction(Rigidbody& body, btActionInterface* action,
                                 std::function<void()> detached) {
    BodyEntry* b = body.entry_.value;
    if (!b || !action) {
        return;
    }
    b->actions.push_back({action, std::move(detached)});
}

void PhysicsWorld::RemoveBodyAction(btActionInterface* action) {
    for (auto& b : impl_->bodies) {
        auto it = std::find_if(b->actions.begin(), b->actions.end(),
                               [&](const BodyAction& a) { return a.action == action; });
        if (it != b->actions.end()) {
            b->actions.erase(it);
            return;
        }
    }
}

void PhysicsWorld::Impl::RunBodyActions(btScalar seconds) {
    acting.clear();
    for (auto& b : bodies) {
        if (!b->actions.empty()) {
            acting.push_back(b.get());
        }
    }
    JobSystem::Shared().ParallelFor(acting.size(), kBodiesPerJob,
                                    [&](std::size_t begin, std::size_t end) {
                                        for (std::size_t i = begin; i < end; ++i) {
                                            for (BodyAction& a : acting[i]->actions) {
                                                a.action->updateAction(&world, seconds);
                                            }
                                        }
                                    });
}

// Bullet's own step (btDiscreteDynamicsWorld::internalSingleStepSimulation) in the same order,
// with the body actions beside the world's own.
void SteppedWorld::internalSingleStepSimulation(btScalar timeStep) {
    if (m_internalPreTickCallback) {
        m_internalPreTickCallback(this, timeStep);
    }
    predictUnconstraintMotion(timeStep);
    btDispatcherInfo& dispatchInfo = getDispatchInfo();
    dispatchInfo.m_timeStep = timeStep;
    dispatchInfo.m_stepCount = 0;
    dispatchInfo.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(timeStep);
    performDiscreteCollisionDetection();
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = timeStep;
    solveConstraints(getSolverInfo());
    integrateTransforms(timeStep);
    owner_.RunBodyActions(timeStep);
    updateActions(timeStep);
    updateActivationState(timeStep);
    if (m_internalTickCallback) {
        m_internalTickCallback(this, timeStep);
    }
}

}  // namespace engine
