// The vehicle package's hooks: Bullet actions that live and go with a body.
#include "engine/physics/PhysicsWorld.h"

#include <atomic>

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/ParallelBodies.h"

namespace engine {

namespace {

// Bodies below this many run on the caller: waking a thread costs more than the wheels of a
// hundred vehicles (measured on the physics benchmark).
constexpr std::size_t kBodiesPerJob = 128;
// Moving a body alone is quick: a job is worth it only for this many.
constexpr std::size_t kMovesPerJob = 512;
constexpr std::size_t kMovesAhead = 4;

}  // namespace

void PhysicsWorld::AddBodyAction(Rigidbody& body, btActionInterface* action,
                                 std::function<void()> detached, RayGather* rays) {
    BodyEntry* b = body.entry_.value;
    if (!b || !action) {
        return;
    }
    b->actions.push_back({action, std::move(detached), rays});
    impl_->actionsDirty = true;
}

void PhysicsWorld::RemoveBodyAction(btActionInterface* action) {
    for (auto& b : impl_->bodies) {
        auto it = std::find_if(b->actions.begin(), b->actions.end(),
                               [&](const BodyAction& a) { return a.action == action; });
        if (it != b->actions.end()) {
            b->actions.erase(it);
            impl_->actionsDirty = true;
            return;
        }
    }
}

void PhysicsWorld::Impl::RunBodyActions(btScalar seconds) {
    if (actionsDirty) {
        acting.clear();
        bodyActions.clear();
        bodyActionStart.clear();
        anyRayGather = false;
        for (auto& b : bodies) {
            if (!b->actions.empty()) {
                acting.push_back(b.get());
                bodyActionStart.push_back(bodyActions.size());
                for (const BodyAction& a : b->actions) {
                    bodyActions.push_back(a.action);
                    anyRayGather = anyRayGather || a.rays;
                }
            }
        }
        bodyActionStart.push_back(bodyActions.size());
        actionsDirty = false;
    }
    PrepareGatherAhead();
    JobSystem::Shared().ParallelFor(
        acting.size(), kBodiesPerJob, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                // The next bodies' entries, their bodies and the actions' own blocks, and what
                // those point at, while this one works.
                if (i + 6 < end) {
                    Prefetch(acting[i + 6], 128);
                }
                if (i + 3 < end) {
                    const BodyEntry* ahead = acting[i + 3];
                    Prefetch(ahead->body.get(), sizeof(btRigidBody));
                    for (const BodyAction& a : ahead->actions) {
                        Prefetch(a.action, 128);
                        Prefetch(a.rays, 128);
                    }
                }
                if (i + 1 < end) {
                    for (const BodyAction& a : acting[i + 1]->actions) {
                        if (a.rays) {
                            a.rays->Ahead();
                        }
                    }
                }
                GatherAhead(*acting[i]);
                for (std::size_t k = bodyActionStart[i]; k < bodyActionStart[i + 1]; ++k) {
                    bodyActions[k]->updateAction(&world, seconds);
                }
            }
        });
}

// Bullet's, and the step's one look at whether any body sweeps ahead, which decides how the
// bodies move in this step.
void SteppedWorld::applyGravity() {
    bool sweeps = sweepsSeen_;
    if (!gravityDone_) {
        sweeps = false;
        const int count = m_nonStaticRigidBodies.size();
        for (int i = 0; i < count; ++i) {
            if (i + 4 < count) {
                Prefetch(m_nonStaticRigidBodies[i + 4], sizeof(btRigidBody));
            }
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive()) {
                body->applyGravity();
            }
            sweeps = sweeps || body->getCcdSquareMotionThreshold() != 0;
        }
    }
    gravityDone_ = false;
    sweeps_ = sweeps && getDispatchInfo().m_useContinuous;
    fused_ =
        !sweeps_ && !m_applySpeculativeContactRestitution && JobSystem::Shared().threadCount() == 1;
    owner_.solver.BeginStep();
    owner_.solver.FollowFreeBodies(fused_ ? &SteppedWorld::IntegrateNow : nullptr, this);
}

// Bullet's saveKinematicState and then its applyGravity, body by body: neither reads another
// body, and the step calls the one right after the other. The bodies are split over the job
// system's threads.
void SteppedWorld::saveKinematicState(btScalar timeStep) {
    btRigidBody** moving = m_nonStaticRigidBodies.size() ? &m_nonStaticRigidBodies[0] : nullptr;
    std::atomic<bool> sweeps{false};
    ParallelForBodies(
        moving, static_cast<std::size_t>(m_nonStaticRigidBodies.size()), kMovesPerJob,
        [&](std::size_t, btRigidBody* body) {
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
                body->saveKinematicState(timeStep);
            }
            if (body->isActive()) {
                body->applyGravity();
            }
            if (body->getCcdSquareMotionThreshold() != 0) {
                sweeps.store(true, std::memory_order_relaxed);
            }
        });
    gravityDone_ = true;
    sweepsSeen_ = sweeps.load(std::memory_order_relaxed);
}

// As Bullet's, whose bodies never touch each other here.
void SteppedWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (fused_) {
        movesDue_ = true;
        dueStep_ = timeStep;
        return;
    }
    btRigidBody** moving = m_nonStaticRigidBodies.size() ? &m_nonStaticRigidBodies[0] : nullptr;
    ParallelForBodies(moving, static_cast<std::size_t>(m_nonStaticRigidBodies.size()), kMovesPerJob,
                      [&](std::size_t, btRigidBody* body) {
                          if (!body->isStaticOrKinematicObject()) {
                              body->applyDamping(timeStep);
                              body->predictIntegratedTransform(
                                  timeStep, body->getInterpolationWorldTransform());
                          }
                      });
}

// Bullet's, with the predictions and hit fractions of the step made here when they wait:
// each moving body's right before its own bounds, which read the prediction. The moving
// bodies are the rigid ones not static: this world's bodies keep that flag while in it.
void SteppedWorld::updateAabbs() {
    if (!movesDue_) {
        const int count = m_collisionObjects.size();
        for (int i = 0; i < count; ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (m_forceUpdateAllAabbs || object->isActive()) {
                UpdateBounds(i, object);
            }
        }
        return;
    }
    movesDue_ = false;
    const btScalar timeStep = dueStep_;
    const int count = m_collisionObjects.size();
    for (int i = 0; i < count; ++i) {
        if (i + 4 < count) {
            Prefetch(m_collisionObjects[i + 4], sizeof(btRigidBody));
        }
        btCollisionObject* object = m_collisionObjects[i];
        btRigidBody* body = btRigidBody::upcast(object);
        if (body && !body->isStaticObject()) {
            if (!body->isStaticOrKinematicObject()) {
                body->applyDamping(timeStep);
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            }
            body->setHitFraction(1);
        }
        if (m_forceUpdateAllAabbs || object->isActive()) {
            UpdateBounds(i, object);
        }
    }
}

namespace {

// btCompoundShape keeps its local box to itself; a pointer to that member reads it.
struct CompoundBox : btCompoundShape {
    static constexpr btVector3 btCompoundShape::*kMin = &CompoundBox::m_localAabbMin;
    static constexpr btVector3 btCompoundShape::*kMax = &CompoundBox::m_localAabbMax;
};

// btCompoundShape::getAabb from the kept centre and half size: the same products and sums in
// the same order, row by row.
[[gnu::always_inline]] inline void PlaceBox(const btVector3& centre, const btVector3& half,
                                            const btTransform& pose, btVector3& lo, btVector3& hi) {
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3& origin = pose.getOrigin();
    btScalar low[3];
    btScalar high[3];
    for (int r = 0; r < 3; ++r) {
        const btVector3& row = basis[r];
        const btScalar placed =
            (row.x() * centre.x() + row.y() * centre.y() + row.z() * centre.z()) + origin[r];
        const btScalar extent = half.x() * std::fabs(row.x()) + half.y() * std::fabs(row.y()) +
                                half.z() * std::fabs(row.z());
        low[r] = placed - extent;
        high[r] = placed + extent;
    }
    lo.setValue(low[0], low[1], low[2]);
    hi.setValue(high[0], high[1], high[2]);
}

}  // namespace

void SteppedWorld::UpdateBounds(int index, btCollisionObject* object) {
    const auto i = static_cast<std::size_t>(index);
    if (localBoxes_.size() <= i) {
        localBoxes_.resize(static_cast<std::size_t>(m_collisionObjects.size()));
    }
    LocalBox& box = localBoxes_[i];
    const btCollisionShape* shape = object->getCollisionShape();
    if (box.object != object || box.shape != shape || box.generation != shapeGeneration_) {
        box.object = object;
        box.shape = shape;
        box.generation = shapeGeneration_;
        box.compound = shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        if (box.compound) {
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            const btVector3& lo = compound.*CompoundBox::kMin;
            const btVector3& hi = compound.*CompoundBox::kMax;
            box.half = btScalar(0.5) * (hi - lo);
            box.centre = btScalar(0.5) * (hi + lo);
            if (compound.getNumChildShapes() == 0) {
                box.half.setValue(0, 0, 0);
                box.centre.setValue(0, 0, 0);
            }
            const btScalar margin = compound.getMargin();
            box.half += btVector3(margin, margin, margin);
        }
    }
    if (!box.compound) {
        updateSingleAabb(object);
        return;
    }
    // What updateSingleAabb adds and looks at after the shape's bounds.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    btVector3 lo;
    btVector3 hi;
    PlaceBox(box.centre, box.half, object->getWorldTransform(), lo, hi);
    lo -= threshold;
    hi += threshold;
    if (getDispatchInfo().m_useContinuous &&
        object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !object->isStaticOrKinematicObject()) {
        btVector3 lo2;
        btVector3 hi2;
        PlaceBox(box.centre, box.half, object->getInterpolationWorldTransform(), lo2, hi2);
        lo2 -= threshold;
        hi2 += threshold;
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    if (object->isStaticObject() || (hi - lo).length2() < btScalar(1e12)) {
        getBroadphase()->setAabb(object->getBroadphaseHandle(), lo, hi, m_dispatcher1);
    } else {
        updateSingleAabb(object);  // Bullet's own warning, and the body taken out
    }
}

void SteppedWorld::IntegrateNow(void* world, btRigidBody& body) {
    btRigidBody* one = &body;
    auto* self = static_cast<SteppedWorld*>(world);
    self->integrateTransformsInternal(&one, 1, self->getSolverInfo().m_timeStep);
}

// Bullet's integrateTransformsInternal is made to run on parts of the bodies at once, unless
// a body sweeps ahead for continuous collision (a query of the world) or restitution is
// applied to predicted contacts afterwards; then Bullet's own runs. When the solver moved the
// bodies that touch nothing and integrated them at once, only those it solved are left: every
// moving body that is awake is in the islands it is given, and the others only need their hit
// fraction, which is 1 already.
void SteppedWorld::integrateTransforms(btScalar timeStep) {
    if (fused_) {
        owner_.solver.FollowFreeBodies(nullptr, nullptr);
        fused_ = false;
        std::vector<btRigidBody*> solved;
        for (btCollisionObject* o : owner_.solver.Solved()) {
            if (btRigidBody* body = btRigidBody::upcast(o)) {
                solved.push_back(body);
            }
        }
        if (!solved.empty()) {
            integrateTransformsInternal(solved.data(), static_cast<int>(solved.size()), timeStep);
        }
        return;
    }
    const int count = m_nonStaticRigidBodies.size();
    if (sweeps_ || m_applySpeculativeContactRestitution || count == 0) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    btRigidBody** moving = &m_nonStaticRigidBodies[0];
    JobSystem::Shared().ParallelFor(
        static_cast<std::size_t>(count), kMovesPerJob, [&](std::size_t begin, std::size_t end) {
            // A few bodies at a time, the next few asked for meanwhile.
            for (std::size_t at = begin; at < end; at += kMovesAhead) {
                const std::size_t next = std::min(end, at + kMovesAhead);
                for (std::size_t i = next; i < std::min(end, next + kMovesAhead); ++i) {
                    Prefetch(moving[i], sizeof(btRigidBody));
                }
                integrateTransformsInternal(moving + at, static_cast<int>(next - at), timeStep);
            }
        });
}

void SteppedWorld::createPredictiveContacts(btScalar timeStep) {
    if (sweeps_) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    releasePredictiveContacts();
    if (fused_) {
        return;  // the hit fractions come with the bounds
    }
    const int count = m_nonStaticRigidBodies.size();
    for (int i = 0; i < count; ++i) {
        m_nonStaticRigidBodies[i]->setHitFraction(1);
    }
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
